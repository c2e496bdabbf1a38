// The sign-in run of the sign-in page: one at a time, the pending flags around it, the notes of a
// failure, the security reports, and the offer to continue with the provider an account already uses.
#include "core/services/SecurityEventReporter.h"
#include "core/widgets/IconView.h"
#include "features/accounts/domain/AuthFailure.h"
#include "features/accounts/presentation/AccountExistsDialog.h"
#include "features/accounts/presentation/LoginSignIn.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/backend/functions/SecurityEventRecorder.h"
#include "tests/app/features/accounts/login/LoginFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QPointer>

#include <stdexcept>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Shared by the failures built in accountExists() and by the checks on
// calls[1]->pendingCredential: a linking sign-in that lost the credential or carried other tokens
// would not compare equal to this object.
const auth::AuthCredential googleCredential = auth::GoogleAuthProvider::credential("google-id-token", "google-access");

// Builds the error that makes a run open its offer dialog. The first argument names the provider
// the account already uses; the default e-mail is the address the dialog's body is checked
// against, and std::nullopt makes a failure without one.
std::exception_ptr accountExists(const QString& existingProviderId, std::optional<QString> email = "jana@example.com")
{
    // completeError() takes an exception_ptr, so the failure is wrapped here and no test needs a
    // throw and catch of its own.
    return std::make_exception_ptr(AuthAccountExistsFailure(
        "account-exists-with-different-credential: An account already exists", existingProviderId, std::move(email),
        googleCredential));
}

// A repository call stays open until the test completes its answer, which lets the test act in the
// middle of a run. The number of calls is the proof: it stays at 1 through three more attempts and
// reaches 2 only after the first run has ended.
TEST_F(LoginTest, aSecondStartWhileASignInRunsIsIgnored)
{
    clickGoogle();
    ASSERT_TRUE(signInsAsked(1));
    EXPECT_EQ(repository->calls[0]->kind, AuthProviderKind::google);
    // A first sign-in has nothing to link; only the follow-up to an account-exists failure brings
    // a credential.
    EXPECT_FALSE(repository->calls[0]->pendingCredential.has_value());

    // The button, the keyboard and a direct start are all turned away while it runs.
    clickGoogle();
    QTest::keyClick(google(), Qt::Key_Return);
    // Calling signIn() goes past the button, so this reaches the guard of the run itself. The
    // refused start has to finish on its own, because calls[0] is still unanswered while it is
    // awaited.
    awaitTask(screen()->signIn(AuthProviderKind::apple));
    settle();
    EXPECT_EQ(repository->calls.size(), 1u);

    // std::nullopt is the answer of a cancelled sign-in. It ends the run without an error, and the
    // next click is accepted.
    repository->calls[0]->answer.complete(std::nullopt);
    ASSERT_TRUE(runIdle());
    clickGoogle();
    EXPECT_TRUE(signInsAsked(2));
}

// The three ways a repository call can end: an answer without a user, an answer with one, and an
// error. The switch in the flags test turns each into the matching completion.
enum class LoginOutcome { cancelled, signedIn, failed };

// One row: the dismissals stored beforehand, how the sign-in ends, and the pending flags expected
// during and after it. In the rows, a flag is pending during the sign-in when its notice was not
// dismissed, and it stays so only after a success.
struct FlagCase {
    const char* name;
    bool trustDismissed;
    bool welcomeDismissed;
    LoginOutcome outcome;
    bool trustWhileSigningIn;
    bool welcomeWhileSigningIn;
    bool trustAfter;
    bool welcomeAfter;
};

class LoginFlagsTest : public LoginTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(LoginFlagsTest, thePendingFlagsAreSetBeforeTheSignInAndResetWhenItDoesNotSucceed)
{
    const FlagCase& c = GetParam();
    if (c.trustDismissed) setFlag("trust_disclaimer_dismissed", true);
    if (c.welcomeDismissed) setFlag("welcome_dismissed", true);
    // Left over from an earlier attempt: every run writes both keys anew.
    setFlag("trust_disclaimer_pending", !c.trustWhileSigningIn);
    // Both keys start at the opposite of the value expected next, so a run that skips a write
    // cannot pass by luck. In the row trustDismissed the trust key starts true and must become
    // false, while the welcome key starts false and must become true.
    setFlag("welcome_pending", !c.welcomeWhileSigningIn);

    clickGoogle();
    ASSERT_TRUE(signInsAsked(1));
    // calls[0] has no answer yet, so these values were written before the sign-in could succeed.
    EXPECT_EQ(flag("trust_disclaimer_pending"), c.trustWhileSigningIn);
    EXPECT_EQ(flag("welcome_pending"), c.welcomeWhileSigningIn);

    switch (c.outcome) {
    // A cancel is an answer and a failure is an error, so the two reach the run by different
    // paths, yet both must leave the flags false.
    case LoginOutcome::cancelled: repository->calls[0]->answer.complete(std::nullopt); break;
    case LoginOutcome::signedIn: repository->calls[0]->answer.complete(signedInUser()); break;
    case LoginOutcome::failed:
        repository->calls[0]->answer.completeError(std::make_exception_ptr(AuthNetworkFailure("network-request-failed: x")));
        break;
    }
    ASSERT_TRUE(runIdle());
    // Written, not left absent: the router reads exactly these values.
    EXPECT_EQ(flag("trust_disclaimer_pending"), c.trustAfter);
    EXPECT_EQ(flag("welcome_pending"), c.welcomeAfter);
    // The file holds them as well.
    const auto reopened = preferences::PreferencesStore::open(store->path());
    EXPECT_EQ(reopened->getBool("trust_disclaimer_pending"), c.trustAfter);
    EXPECT_EQ(reopened->getBool("welcome_pending"), c.welcomeAfter);
    // A successful sign-in leaves the page where it is: navigation is the router's.
    EXPECT_NE(screen(), nullptr);
}

// The first three rows change only the outcome; the others dismiss one or both notices. The last
// argument turns the row's name into the test's name, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginFlagsTest,
    ::testing::Values(
        FlagCase{"cancelled", false, false, LoginOutcome::cancelled, true, true, false, false},
        FlagCase{"signedIn", false, false, LoginOutcome::signedIn, true, true, true, true},
        FlagCase{"failed", false, false, LoginOutcome::failed, true, true, false, false},
        FlagCase{"bothDismissed", true, true, LoginOutcome::signedIn, false, false, false, false},
        FlagCase{"trustDismissed", true, false, LoginOutcome::signedIn, false, true, false, true},
        FlagCase{"welcomeDismissedCancelled", false, true, LoginOutcome::cancelled, true, false, false, false}),
    [](const ::testing::TestParamInfo<FlagCase>& param) { return std::string(param.param.name); });

// Both members are functions because the table is filled before a fixture exists: the expected
// text needs the catalogue, which the test hands in, and the exception is made when the test asks
// for it.
struct NoteCase {
    const char* name;
    std::function<std::exception_ptr()> error;
    std::function<QString(const l10n::AppLocalizations&)> text;
};

class LoginNoteTest : public LoginTest, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(LoginNoteTest, aFailureShowsOneErrorNoteAndGivesTheButtonBack)
{
    const NoteCase& c = GetParam();
    clickGoogle();
    ASSERT_TRUE(signInsAsked(1));
    repository->calls[0]->answer.completeError(c.error());
    ASSERT_TRUE(runIdle());
    settle();

    const router::Note* shown = note();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->message, c.text(*english));
    // With one note on screen and none waiting behind it, the failure has produced exactly one.
    EXPECT_EQ(router::noteMessenger()->waiting(), 0);
    // The error look: the red icon.
    std::unique_ptr<QWidget> content(shown->content());
    // The icon is a child of the content widget and lives only as long as the unique_ptr above
    // holds that widget.
    auto* icon = content->findChild<IconView*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->colour(), brand::errorRed);

    EXPECT_FALSE(google()->loading());
    EXPECT_TRUE(google()->actionEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginNoteTest,
    ::testing::Values(
        NoteCase{"network",
                 [] { return std::make_exception_ptr(AuthNetworkFailure("network-request-failed: A network error")); },
                 [](const l10n::AppLocalizations& l) -> QString {
                     // The translated text, a line break, then the failure's own message with its
                     // code still in front. The lambda names QString as its return type so that,
                     // where Qt's string builder is enabled, the sum becomes a real string before
                     // its temporaries are gone.
                     return l.authErrorNetwork() + "\n[debug] network-request-failed: A network error";
                 }},
        NoteCase{"disabled",
                 [] { return std::make_exception_ptr(AuthUserDisabledFailure("user-disabled: The account is disabled")); },
                 [](const l10n::AppLocalizations& l) -> QString {
                     return l.authErrorDisabled() + "\n[debug] user-disabled: The account is disabled";
                 }},
        NoteCase{"configuration",
                 [] { return std::make_exception_ptr(AuthConfigurationFailure("No ID token")); },
                 [](const l10n::AppLocalizations& l) -> QString { return l.authErrorConfig() + "\n[debug] No ID token"; }},
        // Not a sign-in failure: the general text alone, no detail.
        NoteCase{"other",
                 [] { return std::make_exception_ptr(std::runtime_error("token=secret")); },
                 [](const l10n::AppLocalizations& l) -> QString { return l.authErrorUnknown(); }}),
    [](const ::testing::TestParamInfo<NoteCase>& param) { return std::string(param.param.name); });

TEST_F(LoginTest, aCancelledSignInShowsNothingAndLeavesThePageAsItWas)
{
    clickGoogle();
    ASSERT_TRUE(signInsAsked(1));
    repository->calls[0]->answer.complete(std::nullopt);
    ASSERT_TRUE(runIdle());
    settle();
    // Looked for only once the run is idle and the page has settled; an earlier check could pass
    // before a late note arrived.
    EXPECT_EQ(note(), nullptr);
    EXPECT_FALSE(google()->loading());
    EXPECT_TRUE(google()->actionEnabled());
    EXPECT_EQ(topDialog(), nullptr);
}

// The run can outlive the page that started it. The call is answered after the page is deleted,
// once with an error that would show a note and once with one that would open the offer, and
// neither may appear.
TEST_F(LoginTest, whenThePageIsGoneTheRunTouchesNothingOfIt)
{
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "account exists" : "network");
        router->go("/login");
        settle();
        clickGoogle();
        // Both rounds share one repository and its calls add up: the first round waits for one
        // call, the second for two.
        ASSERT_TRUE(signInsAsked(exists ? 2 : 1));
        // A QPointer becomes null when its object is deleted, so it can still be asked after the
        // page has gone.
        QPointer<LoginScreen> page = screen();
        router->go("/home");
        settle();
        // An object given to deleteLater() is freed only when its DeferredDelete event is handled.
        // Sending these events by hand removes the page now, before the answer arrives.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(runUntil([&] { return page.isNull(); }));

        // back() is the call of this round; the first round's call already has its answer.
        repository->calls.back()->answer.completeError(
            exists ? accountExists("apple.com") : std::make_exception_ptr(AuthNetworkFailure("network-request-failed: x")));
        settle();
        EXPECT_EQ(note(), nullptr);
        EXPECT_EQ(topDialog(), nullptr);
        // The device's flags are not the page's: they are reset all the same.
        EXPECT_EQ(flag("trust_disclaimer_pending"), false);
        EXPECT_EQ(flag("welcome_pending"), false);
    }
}

// The provider named for the existing account, and the e-mail, from the failure.
TEST(AccountLinkOfferTest, namesTheExistingProviderAndFallsBackToGoogle)
{
    struct Case {
        QString providerId;
        std::optional<QString> email;
        AuthProviderKind kind;
        QString name;
        QString shownEmail;
    };
    // The two known ids give their own provider, while github.com falls back to Google. A failure
    // without an e-mail still gives an offer.
    const Case cases[] = {
        {"apple.com", QString("jana@example.com"), AuthProviderKind::apple, "Apple", "jana@example.com"},
        {"google.com", QString("jana@example.com"), AuthProviderKind::google, "Google", "jana@example.com"},
        {"github.com", std::nullopt, AuthProviderKind::google, "Google", ""},
        {"", QString(), AuthProviderKind::google, "Google", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.providerId.toStdString());
        const AuthAccountExistsFailure failure("account-exists-with-different-credential: x", c.providerId, c.email,
                                               googleCredential);
        const AccountLinkOffer offer = accountLinkOfferFor(failure);
        EXPECT_EQ(offer.kind, c.kind);
        EXPECT_EQ(offer.providerName, c.name);
        EXPECT_EQ(offer.email, c.shownEmail);
    }
}

// One run covers two repository calls: calls[0] is the Google sign-in that fails, calls[1] the
// Apple sign-in started by the dialog's answer. The trust flag is false while the dialog asks,
// true again for the second call, and kept by its success.
TEST_F(LoginTest, confirmingTheAccountExistsDialogSignsInWithAppleLinkingTheGoogleCredential)
{
    clickGoogle();
    ASSERT_TRUE(signInsAsked(1));
    repository->calls[0]->answer.completeError(accountExists("apple.com"));
    // The dialog opens some time after the error is delivered, so it has to be awaited; the
    // assertion also keeps the lines below from using a null pointer.
    ASSERT_TRUE(runUntil([&] { return topDialog() != nullptr; }));

    VrexDialogFrame* dialog = topDialog();
    EXPECT_EQ(dialog->title()->text(), english->authAccountExistsTitle());
    auto* body = dialog->bodyArea()->findChild<StyledText*>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text(), english->authAccountExistsBody("jana@example.com", "Apple"));
    auto* proceed = dialog->findChild<ActionButton*>("accountExistsContinue");
    auto* cancel = dialog->findChild<ActionButton*>("accountExistsCancel");
    ASSERT_TRUE(proceed && cancel);
    EXPECT_EQ(proceed->label(), english->authContinueWith("Apple"));
    EXPECT_EQ(cancel->label(), english->commonCancel());
    // The default action is the one Return triggers; the Apple test below continues by that key.
    EXPECT_EQ(dialog->defaultAction(), proceed);
    // While it asks: no spinner, and no other sign-in can start.
    EXPECT_FALSE(google()->loading());
    EXPECT_FALSE(google()->actionEnabled());
    // Already reset although the run goes on: the first sign-in has failed, and a declined offer
    // must leave no flag behind.
    EXPECT_EQ(flag("trust_disclaimer_pending"), false);
    // No repository call is open at this point, but the unanswered dialog still counts as part of
    // the run, so a direct start is refused too.
    awaitTask(screen()->signIn(AuthProviderKind::google));
    EXPECT_EQ(repository->calls.size(), 1u);

    pressDialogButton("accountExistsContinue");
    ASSERT_TRUE(signInsAsked(2));
    EXPECT_EQ(repository->calls[1]->kind, AuthProviderKind::apple);
    // The credential taken from the Google failure goes unchanged into the Apple sign-in, which is
    // what makes this call a linking one.
    EXPECT_EQ(repository->calls[1]->pendingCredential, googleCredential);
    // The flag was false while the dialog was open, so a true here can only come from a new write
    // for the second sign-in.
    EXPECT_EQ(flag("trust_disclaimer_pending"), true);
    EXPECT_EQ(flag("welcome_pending"), true);
    // The linking sign-in belongs to the same run: the Google button is off, without its spinner.
    EXPECT_FALSE(google()->loading());
    EXPECT_FALSE(google()->actionEnabled());
    clickGoogle();
    awaitTask(screen()->signIn(AuthProviderKind::google));
    settle();
    EXPECT_EQ(repository->calls.size(), 2u);

    repository->calls[1]->answer.complete(signedInUser());
    ASSERT_TRUE(runIdle());
    settle();
    EXPECT_EQ(note(), nullptr);
    EXPECT_EQ(flag("trust_disclaimer_pending"), true);
    EXPECT_TRUE(google()->actionEnabled());
}

// The same offer in the other direction. The returned task is kept in run, which spans the first
// call, the dialog and the second call, and is awaited only at the end.
TEST_F(LoginTest, anAppleSignInOfAGoogleAccountOffersGoogle)
{
    auto run = screen()->signIn(AuthProviderKind::apple);
    ASSERT_TRUE(signInsAsked(1));
    EXPECT_EQ(repository->calls[0]->kind, AuthProviderKind::apple);
    // Only a Google sign-in spins the Google button; any sign-in turns it off.
    EXPECT_FALSE(google()->loading());
    EXPECT_FALSE(google()->actionEnabled());

    // The missing e-mail must not keep the dialog from opening.
    repository->calls[0]->answer.completeError(accountExists("google.com", std::nullopt));
    ASSERT_TRUE(runUntil([&] { return topDialog() != nullptr; }));
    auto* body = topDialog()->bodyArea()->findChild<StyledText*>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text(), english->authAccountExistsBody("", "Google"));
    QTest::keyClick(topDialog(), Qt::Key_Return);  // the default action: continue
    ASSERT_TRUE(signInsAsked(2));
    EXPECT_EQ(repository->calls[1]->kind, AuthProviderKind::google);
    EXPECT_EQ(repository->calls[1]->pendingCredential, googleCredential);
    // The spinner follows the provider of the current call and not the one the run began with: off
    // during the Apple call, on now that Google is asked.
    EXPECT_TRUE(google()->loading());

    repository->calls[1]->answer.complete(std::nullopt);
    // Returns when the whole run has ended, so the checks below see its final state.
    awaitTask(std::move(run));
    EXPECT_FALSE(google()->loading());
    EXPECT_TRUE(google()->actionEnabled());
}

class LoginDeclineTest : public LoginTest, public ::testing::WithParamInterface<const char*> {};

// Cancel and Escape must count as the same answer: the run ends there, with no linking sign-in and
// no note.
TEST_P(LoginDeclineTest, decliningTheOfferLeavesThePersonSignedOutWithoutANote)
{
    clickGoogle();
    ASSERT_TRUE(signInsAsked(1));
    repository->calls[0]->answer.completeError(accountExists("apple.com"));
    ASSERT_TRUE(runUntil([&] { return topDialog() != nullptr; }));

    // Turned into a QString so that the comparison below is between texts; two const char* would
    // compare by address.
    const QString how = GetParam();
    if (how == "cancel") pressDialogButton("accountExistsCancel");
    else QTest::keyClick(topDialog(), Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return topDialog() == nullptr; }));
    ASSERT_TRUE(runIdle());
    settle();
    // Still the one failed call: declining starts no second sign-in, and the failure already
    // answered by the dialog is not shown again as a note.
    EXPECT_EQ(repository->calls.size(), 1u);
    EXPECT_EQ(note(), nullptr);
    EXPECT_EQ(flag("trust_disclaimer_pending"), false);
    EXPECT_EQ(flag("welcome_pending"), false);
    EXPECT_TRUE(google()->actionEnabled());
    EXPECT_FALSE(google()->loading());
}

// Without a naming function GoogleTest numbers the cases: /0 is cancel and /1 is escape.
INSTANTIATE_TEST_SUITE_P(Ways, LoginDeclineTest, ::testing::Values("cancel", "escape"));

// Security reports reach the embedded backend's recorder through the process's reporter.
class LoginSecurityTest : public LoginTest {
protected:
    // The order matters. The clock moves first, the backend is started and made the default next,
    // and recordLoginSuccess() comes last to clear any failures an earlier test left counted in
    // the shared reporter.
    LoginSecurityTest()
    {
        // The process's reporter keeps its last report's time across tests: start well after it.
        static int runs = 0;
        // The step grows with each fixture: 24 hours for the first test, 48 for the second, 72 for
        // the third.
        clock.advance(std::chrono::hours(24) * ++runs);
        backend::ServiceSettings settings;
        settings.dataDir = backendDir.path();
        backend = std::make_unique<backend::EmbeddedBackend>(settings);
        QString error;
        // The ASSERT macros return from the function and cannot be used in a constructor, so a
        // failed start is recorded with ADD_FAILURE().
        if (!backend->start(&error)) ADD_FAILURE() << error.toStdString();
        backend->installAsDefault();
        SecurityEventReporter::instance().recordLoginSuccess();
    }
    // Runs before the base class is torn down. Open sign-ins are finished first, while the backend
    // their reports go to still exists.
    ~LoginSecurityTest() override
    {
        finishSignIns();
        backend.reset();
    }

    // The details text of each recorded event in the recorder's order, so one comparison checks
    // both the number of reports and their wording.
    QStringList details() const
    {
        QStringList out;
        for (const QJsonObject& event : backend->securityEvents().events()) out << event.value("details").toString();
        return out;
    }
    // Takes one sign-in to its failed end. It counts from the calls already made, so a test can
    // use it several times in a row; an account-exists offer is declined, which keeps a second
    // repository call from following.
    void failOnce(std::exception_ptr error)
    {
        const std::size_t before = repository->calls.size();
        clickGoogle();
        ASSERT_TRUE(signInsAsked(before + 1));
        repository->calls.back()->answer.completeError(error);
        // The account-exists offer keeps the run going until it is answered.
        ASSERT_TRUE(runUntil([&] { return topDialog() || !screen()->signInRun().busy(); }));
        if (topDialog()) pressDialogButton("accountExistsCancel");
        ASSERT_TRUE(runIdle());
    }

    // Declared before the backend, because members are destroyed in reverse order and the folder
    // has to outlast the backend that uses it.
    vrex::testing::TemporaryDir backendDir;
    std::unique_ptr<backend::EmbeddedBackend> backend;
};

TEST_F(LoginSecurityTest, threeNetworkFailuresInARowSendOneReport)
{
    const auto network = [] { return std::make_exception_ptr(AuthNetworkFailure("network-request-failed: x")); };
    failOnce(network());
    failOnce(network());
    settle();
    EXPECT_TRUE(details().isEmpty());
    failOnce(network());
    // The report reaches the recorder with a delay, so it is awaited and not read at once.
    ASSERT_TRUE(runUntil([&] { return details().size() == 1; }));
    EXPECT_EQ(details(), QStringList{"Auth failure (AuthNetworkFailure), consecutive=3"});
    // Sending the report does not start the series again; the count stays at 3.
    EXPECT_EQ(SecurityEventReporter::instance().consecutiveFailures(), 3);
}

// One failure of this type is enough for a report, as consecutive=1 shows, where network failures
// need three in a row.
TEST_F(LoginSecurityTest, aDisabledAccountIsReportedAtOnce)
{
    failOnce(std::make_exception_ptr(AuthUserDisabledFailure("user-disabled: x")));
    ASSERT_TRUE(runUntil([&] { return details().size() == 1; }));
    EXPECT_EQ(details(), QStringList{"Auth failure (AuthUserDisabledFailure), consecutive=1"});
}

// The count runs 1, 2, then 0 after the success, stays 0 for the existing account, and ends at 1.
// Three failures are counted in all, but no three in a row, so no report is sent.
TEST_F(LoginSecurityTest, aSuccessResetsTheSeriesAndAnExistingAccountIsNoFailure)
{
    const auto network = [] { return std::make_exception_ptr(AuthNetworkFailure("network-request-failed: x")); };
    failOnce(network());
    // An error that is no sign-in failure counts as well and takes the series from 1 to 2.
    failOnce(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_EQ(SecurityEventReporter::instance().consecutiveFailures(), 2);

    clickGoogle();
    ASSERT_TRUE(signInsAsked(3));
    repository->calls.back()->answer.complete(signedInUser());
    ASSERT_TRUE(runIdle());
    EXPECT_EQ(SecurityEventReporter::instance().consecutiveFailures(), 0);

    // If the existing account counted as a failure, the series would stand at 2 after the next
    // line, not at 1.
    failOnce(accountExists("apple.com"));
    failOnce(network());
    settle();
    EXPECT_EQ(SecurityEventReporter::instance().consecutiveFailures(), 1);
    EXPECT_TRUE(details().isEmpty());
}

}  // namespace
}  // namespace vrex::testing
