// The profile's application tab in a routed English window of a session signed in through the
// embedded backend on the manual clock: its rows (the import only with outdoor access), the tap
// guard, the theme and filter switches, the competition row of a user who may not organise, the
// site pages, the invitation, the account actions; the version QR sheet; the deletion sheet's
// countdown, deletion through the real AccountDeletionService (success to /login, a sign-in too old,
// another failure, a failure after the sheet closed), and closing during the countdown; pictures of
// the tab and the sheets in both modes.
#include "core/account/AccountActions.h"
#include "core/competitions/widgets/OrganizerAccessSheet.h"
#include "core/config/AppConfig.h"
#include "core/router/AppRouter.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/qr/QrCodeView.h"
#include "core/services/AccountDeletionService.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeMode.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "features/profile/presentation/vrex/ActionTile.h"
#include "features/profile/presentation/vrex/DeleteAccountSheet.h"
#include "features/profile/presentation/vrex/SettingsRow.h"
#include "features/profile/presentation/vrex/VersionQrSheet.h"
#include "features/profile/presentation/vrex/VrexTab.h"
#include "platform/async/Completer.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "tests/app/features/profile/ProfileFixture.h"
#include "tests/support/ShownNote.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <stdexcept>

namespace vrex::testing {
namespace {

// The sign-in side of deleting: what re-authentication does is the test's.
class TestDeletionAuth final : public AccountDeletionAuth {
public:
    // Has to be set before reauthenticate() runs, since calling an empty std::function throws.
    // SetUp installs a succeeding proof, and single tests replace it with one that fails, proves
    // nothing or stays pending.
    std::function<QCoro::Task<std::optional<QString>>()> onReauthenticate;
    // Not owned. SetUp points it at the fixture's sign-in, and signOut() dereferences it without a
    // check.
    auth::Auth* signIn = nullptr;
    int reauthentications = 0;

    QCoro::Task<std::optional<QString>> reauthenticate() override
    {
        // Counted before the hook is called, so an attempt that fails or never finishes is counted
        // too. The hook's task is handed on as it is, which lets its exception reach the awaiting
        // service.
        ++reauthentications;
        return onReauthenticate();
    }
    QCoro::Task<> revokeAppleToken(QString) override { co_return; }
    // Signs out of the embedded backend for real, so that after a deletion the tests can check
    // that no current user is left.
    QCoro::Task<> signOut() override { return signIn->signOut(); }
};

class VrexTabAccountActions final : public AccountActions {
public:
    // Shared with the deletion code through deletionAuth(), so a test can exchange the hook or
    // read the counter while the application holds the same object.
    std::shared_ptr<TestDeletionAuth> auth = std::make_shared<TestDeletionAuth>();
    int guides = 0;
    int linkedSheets = 0;

    // Does nothing, unlike the sign-out of the deletion side above. A user who disappears in these
    // tests was therefore signed out by the deletion.
    QCoro::Task<> signOut() override { co_return; }
    QCoro::Task<> updateProfile(QString, ProfileChanges) override { co_return; }
    QCoro::Task<QString> uploadAvatar(QString, QString) override { co_return QString(); }
    QCoro::Task<> removeAvatar(QString) override { co_return; }
    std::shared_ptr<AccountDeletionAuth> deletionAuth() override { return auth; }
    QCoro::Task<> showLinkedAccounts(QWidget*) override
    {
        // No sheet is opened. The count alone tells that the row reached the action, and the
        // finished coroutine lets the caller continue at once.
        ++linkedSheets;
        co_return;
    }
    void openWelcomeGuide(QWidget*) override { ++guides; }
};

// Takes the place of the system's link opening, so that no browser starts and tests can compare
// the exact addresses, fragment included. It reports success each time, so the failure path of the
// callers is not exercised here.
class RecordingLauncher final : public LinkLauncher {
public:
    QStringList opened;
    bool launch(const QUrl& url, Mode) override
    {
        opened << url.toString();
        return true;
    }
};

class VrexTabTest : public ProfileScreensTest {
protected:
    void SetUp() override
    {
        // The base comes first because signIn(), used below, belongs to it. The launcher is
        // installed as a plain pointer to a member and has to be taken out again before this
        // fixture is destroyed.
        ProfileScreensTest::SetUp();
        LinkLauncher::install(&launcher);
        actions->auth->signIn = &signIn();
        // A proof of the same Google account as the sign-in.
        actions->auth->onReauthenticate = [this]() -> QCoro::Task<std::optional<QString>> {
            // The claims name the account the fixture is signed in with. Re-authentication works
            // only with a credential of the same account, so a different subject would make the
            // deletion fail.
            const auth::AuthCredential proof = auth::GoogleAuthProvider::credential(
                providerToken({{"sub", "climber"}, {"email", "climberclimber@example.com"}}));
            const auth::User user = *signIn().currentUser();
            co_await user.reauthenticateWithCredential(proof);
            co_return std::nullopt;
        };
    }
    void TearDown() override
    {
        // It was built on the window's router, so it goes before the base tears down what it
        // refers to.
        escape.reset();
        ProfileScreensTest::TearDown();
        // Uninstalled last, so the launcher is still in place while the base closes things down,
        // and no pointer to this fixture's member remains for the next test.
        LinkLauncher::install(nullptr);
    }

    // Builds a new window with its own container and pushes the tab on top of the window's first
    // page, which leaves something to return to on pop. Returns null when the tab is not the page
    // on top, so callers check the result.
    VrexTab* openTab(ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 900))
    {
        AppUser user;
        user.uid = me;
        user.displayName = QStringLiteral("Climber Me");
        std::vector<providers::Override> overrides;
        overrides.push_back(currentUserProvider.overrideWithValue(std::optional<AppUser>(user)));
        // Neither admin nor organiser: the competition row must then explain the access and not
        // open the panel.
        overrides.push_back(isAdminProvider.overrideWith([](providers::Ref&) { return false; }));
        overrides.push_back(isOrganizerProvider.overrideWith([](providers::Ref&) { return false; }));
        overrides.push_back(accountActionsProvider.overrideWithValue(std::shared_ptr<AccountActions>(actions)));
        // The session's router is the window's (the competition row asks the session for it).
        overrides.push_back(routerProvider.overrideWith([this](providers::Ref&) {
            // The window owns its router, so the shared pointer gets a deleter that does nothing.
            // The lambda reads the window member only when the provider is first asked, which must
            // be after the assignment below, as the member does not yet hold the new window while
            // this list is built.
            return std::shared_ptr<router::Router>(&window->router(), [](router::Router*) {});
        }));
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/vrex"), [](const router::RouteState&) -> QWidget* { return new VrexTab; }));
        for (const char* path : {"/hold-module", "/glossary", "/notification-settings", "/blocked-users", "/zaruvev-import", "/feedback",
                                 "/comp-panel", "/login"}) {
            const QString location = QString::fromLatin1(path);
            // The location is captured by value because the builder runs on navigation, long after
            // the loop variable is gone. Its path becomes the kind of the opened page, which is
            // what openedPage() returns.
            pages.push_back(RoutedWindow::page(location, [location](const router::RouteState&) -> QWidget* {
                return new OpenedPage(location, QString());
            }));
        }
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        // Provided before the tab is pushed, so the tab finds the English texts when it is built.
        // The tests compare literal English strings.
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        escape = std::make_unique<router::EscapeBack>(window->router());
        window->router().push(QStringLiteral("/vrex"));
        settle();
        return onTop<VrexTab>();
    }

    // An empty string stands for no opened page, so comparing with a path is valid at any time.
    QString openedPage() const { return window->opened() ? window->opened()->kind() : QString(); }
    QWidget* topModal() const { return window->topModal(); }
    // Looks only at the topmost modal, which may be the wanted widget itself or contain it. Null
    // means that no modal is open or that another kind is on top, and the tests use it as the sign
    // that a sheet has closed.
    template <typename T>
    T* modal() const
    {
        QWidget* top = topModal();
        if (!top) return nullptr;
        if (auto* self = qobject_cast<T*>(top)) return self;
        return top->findChild<T*>();
    }
    // This is the stored mode. The window's own appearance was fixed by the mode given to
    // openTab() and may differ from it.
    ThemeMode themeMode() const { return window->container().read(themeModeProvider); }

    DeleteAccountSheet* openDeleteSheet()
    {
        VrexTab* tab = openTab();
        if (!tab) return nullptr;
        click(tab->row(VrexTabRow::deleteAccount));
        return modal<DeleteAccountSheet>();
    }
    // "Delete via app", then the 15 s.
    void countDown(DeleteAccountSheet* sheet)
    {
        click(sheet->deleteViaAppTile()->card());
        // The whole countdown passes on the manual clock without real waiting. Settling afterwards
        // lets the sheet react to the ticks before the caller looks for the confirm button.
        clock.advance(std::chrono::seconds(15));
        settle();
    }
    // For work that goes through the backend, where one settle() is not enough. Each round handles
    // pending events before it checks the condition. A false result means the condition never
    // held, so callers assert on it.
    bool waitFor(const std::function<bool()>& condition)
    {
        return runUntil([&] {
            settle();
            return condition();
        }, 20000);
    }

    // Held by the test and by the provider override alike. Members are constructed before SetUp
    // runs, so the hook can be installed there.
    std::shared_ptr<VrexTabAccountActions> actions = std::make_shared<VrexTabAccountActions>();
    RecordingLauncher launcher;
    std::unique_ptr<router::EscapeBack> escape;
};

TEST_F(VrexTabTest, everyRowIsThereAndTheImportOnlyWithOutdoorAccess)
{
    VrexTab* tab = openTab();
    ASSERT_NE(tab, nullptr);
    const struct {
        VrexTabRow row;
        const char* title;
    } rows[] = {
        {VrexTabRow::competitionPanel, "Competition organizing"},
        {VrexTabRow::appLanguage, "App language"},
        {VrexTabRow::darkMode, "Dark mode"},
        {VrexTabRow::profanityFilter, "Profanity filter"},
        {VrexTabRow::gradeScale, "Grade scale"},
        {VrexTabRow::holdRecognition, "Hold recognition"},
        {VrexTabRow::glossary, "Climbing glossary"},
        {VrexTabRow::notificationSettings, "Notifications settings"},
        {VrexTabRow::blockedUsers, "Blocked users"},
        {VrexTabRow::howItWorks, "How it works"},
        {VrexTabRow::privacyPolicy, "Privacy policy"},
        {VrexTabRow::terms, "Terms of use"},
        {VrexTabRow::contentReports, "Reporting content and contact"},
        {VrexTabRow::deleteAccount, "Delete account"},
        {VrexTabRow::version, "Version"},
        {VrexTabRow::website, "Website"},
        {VrexTabRow::invite, "Invite your crew"},
        {VrexTabRow::linkedAccounts, "Linked accounts"},
        {VrexTabRow::feedback, "Missing a feature?"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.title);
        ASSERT_NE(tab->row(r.row), nullptr);
        // The import row also exists from the start and differs only in visibility, so a null
        // check alone would not tell the two states apart.
        EXPECT_TRUE(tab->row(r.row)->isVisible());
        EXPECT_EQ(tab->row(r.row)->titleText()->text(), r.title);
    }
    EXPECT_EQ(tab->findChild<StyledText*>("vrexTabVersion")->text(), "1.12.33");
    EXPECT_FALSE(tab->row(VrexTabRow::importAscents)->isVisible());

    // The mere existence of this document grants the access. The tab is already open, so the row
    // has to appear through the live update, which is why the test waits.
    seed("outdoorAccess/" + me, {{"grantedAt", now()}});
    ASSERT_TRUE(waitFor([&] { return tab->row(VrexTabRow::importAscents)->isVisible(); }));
    EXPECT_EQ(tab->row(VrexTabRow::importAscents)->titleText()->text(), "Import ascents");
    click(tab->row(VrexTabRow::importAscents));
    EXPECT_EQ(openedPage(), "/zaruvev-import");
    window->router().pop();
    settle();

    const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
    // Written directly on the embedded server with the server's own rights, so the removal does
    // not depend on what the signed-in user may do. The open tab must notice it and hide the row
    // again.
    server().commit({firestore::Write::remove("outdoorAccess/" + me)}, firestore::embedded::Auth::server());
    EXPECT_TRUE(waitFor([&] { return !tab->row(VrexTabRow::importAscents)->isVisible(); }));
}

TEST_F(VrexTabTest, rowsOpenTheirPagesOnceForTwoQuickTaps)
{
    VrexTab* tab = openTab();
    ASSERT_NE(tab, nullptr);
    const struct {
        VrexTabRow row;
        const char* page;
    } pages[] = {
        {VrexTabRow::holdRecognition, "/hold-module"},
        {VrexTabRow::glossary, "/glossary"},
        {VrexTabRow::notificationSettings, "/notification-settings"},
        {VrexTabRow::blockedUsers, "/blocked-users"},
        {VrexTabRow::feedback, "/feedback"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        // Taken anew for each row. The stack growing by exactly one shows that the second tap did
        // not put another copy of the page on it, which the page's name alone would not reveal.
        const size_t before = window->stackSize();
        click(tab->row(p.row));
        // 200 ms fall inside the tap guard, so the second tap must be ignored. The 2 s at the end
        // of the round lie beyond it. Without them the guard could swallow the first tap on the
        // next row.
        clock.advance(std::chrono::milliseconds(200));
        click(tab->row(p.row));
        EXPECT_EQ(openedPage(), p.page);
        EXPECT_EQ(window->stackSize(), before + 1);
        window->router().pop();
        settle();
        clock.advance(std::chrono::seconds(2));
    }
    // Enter on a focused row opens it too.
    key(tab->row(VrexTabRow::glossary), Qt::Key_Return);
    EXPECT_EQ(openedPage(), "/glossary");
}

TEST_F(VrexTabTest, theSwitchesFlipTheThemeAndTheFilter)
{
    VrexTab* tab = openTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(themeMode(), ThemeMode::light);
    EXPECT_FALSE(tab->darkModeSwitch()->value());
    // The clock stands still throughout this test, so the repeated changes also show that the
    // switches are not held back by the tap guard of the navigating rows.
    click(tab->row(VrexTabRow::darkMode));
    EXPECT_EQ(themeMode(), ThemeMode::dark);
    EXPECT_TRUE(tab->darkModeSwitch()->value());
    // The switch's own report is not trusted: any change flips the mode.
    tab->darkModeSwitch()->activate();
    settle();
    EXPECT_EQ(themeMode(), ThemeMode::light);
    key(tab->row(VrexTabRow::darkMode), Qt::Key_Space);
    EXPECT_EQ(themeMode(), ThemeMode::dark);

    // The starting value is read and not assumed, and the checks compare against its opposite. The
    // stored value and the switch on screen must agree both before and after the tap.
    const bool filter = window->container().read(profanityFilterProvider);
    EXPECT_EQ(tab->profanitySwitch()->value(), filter);
    click(tab->row(VrexTabRow::profanityFilter));
    EXPECT_EQ(window->container().read(profanityFilterProvider), !filter);
    EXPECT_EQ(tab->profanitySwitch()->value(), !filter);
    // The grade scale row has no action of its own: its toggle takes the taps.
    EXPECT_FALSE(tab->row(VrexTabRow::gradeScale)->hasOnTap());
}

TEST_F(VrexTabTest, aUserWhoMayNotOrganiseGetsTheExplanation)
{
    VrexTab* tab = openTab();
    ASSERT_NE(tab, nullptr);
    click(tab->row(VrexTabRow::competitionPanel));
    // Both outcomes matter: the panel must stay closed, and the sheet must offer a way to ask for
    // access.
    EXPECT_NE(openedPage(), "/comp-panel");
    auto* sheet = modal<OrganizerAccessSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->mailButton(), nullptr);
}

TEST_F(VrexTabTest, sitePagesTheInvitationAndTheAccountActions)
{
    VrexTab* tab = openTab();
    ASSERT_NE(tab, nullptr);
    const QString site = QStringLiteral("https://") + AppConfig::siteHost();
    const struct {
        VrexTabRow row;
        const char* path;
    } links[] = {
        {VrexTabRow::privacyPolicy, "/web/privacy-policy.html"},
        {VrexTabRow::terms, "/web/terms.html"},
        {VrexTabRow::contentReports, "/web/terms.html#dsa"},
        {VrexTabRow::website, "/web/"},
    };
    for (const auto& link : links) {
        // Cleared for each link, so the comparison with a list of one also proves that a tap opens
        // its page only once. The host comes from the configuration, the path from the table.
        launcher.opened.clear();
        click(tab->row(link.row));
        clock.advance(std::chrono::seconds(2));
        EXPECT_EQ(launcher.opened, QStringList{site + QString::fromLatin1(link.path)});
    }

    click(tab->row(VrexTabRow::invite));
    // The whole invitation is compared, line breaks included. It is decoded as UTF-8 because of
    // the emoji and the dash.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("🧗 Come climb with us on Vrex – a bouldering community app!\n\nWe're building a shared map of "
                                "bouldering walls, rating routes and tracking progress.\nThe app is free for everyone. Just sign "
                                "in with Google."));
    EXPECT_EQ(noteText(), "Copied");
    clock.advance(std::chrono::seconds(2));

    click(tab->row(VrexTabRow::howItWorks));
    EXPECT_EQ(actions->guides, 1);
    // Moves past the tap guard, so that the next row's tap is taken as a new one.
    clock.advance(std::chrono::seconds(2));
    click(tab->row(VrexTabRow::linkedAccounts));
    EXPECT_EQ(actions->linkedSheets, 1);
}

TEST_F(VrexTabTest, theVersionSheetShowsTheDownloadCodeAndCloses)
{
    VrexTab* tab = openTab();
    ASSERT_NE(tab, nullptr);
    click(tab->row(VrexTabRow::version));
    auto* sheet = modal<VersionQrSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleText()->text(), "Get Vrex");
    EXPECT_EQ(sheet->hintText()->text(), "Scan the QR code or open the link directly.");
    EXPECT_EQ(sheet->qrView()->text(), AppConfig::storeUrl());
    // Holding the text is not enough: the view must also have produced a code from it, which can
    // fail separately.
    EXPECT_TRUE(sheet->qrView()->hasCode());
    EXPECT_EQ(sheet->qrView()->width(), 220);
    EXPECT_EQ(sheet->closeButton()->label(), "Close");
    click(sheet->closeButton());
    EXPECT_EQ(modal<VersionQrSheet>(), nullptr);
    // Escape closes it too.
    clock.advance(std::chrono::seconds(2));
    click(tab->row(VrexTabRow::version));
    ASSERT_NE(modal<VersionQrSheet>(), nullptr);
    // The key goes to the window and not to the sheet, so closing depends on the EscapeBack that
    // openTab() set up for this router.
    QTest::keyClick(window->window(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(modal<VersionQrSheet>(), nullptr);
}

TEST_F(VrexTabTest, theConfirmUnlocksFifteenSecondsAfterDeleteViaApp)
{
    DeleteAccountSheet* sheet = openDeleteSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->countdown().phase(), AccountDeletionPhase::idle);
    EXPECT_TRUE(sheet->deleteViaAppTile()->isVisible());
    EXPECT_FALSE(sheet->warningPanel()->isVisible());
    EXPECT_FALSE(sheet->confirmButton()->isVisible());
    EXPECT_EQ(sheet->deleteViaAppTile()->labelText()->text(), "Delete via app");
    EXPECT_EQ(sheet->manualRequestTile()->labelText()->text(), "Manual request via web");

    // The countdown starts from the keyboard here. The other tests start it with a click.
    key(sheet->deleteViaAppTile()->card(), Qt::Key_Space);
    EXPECT_FALSE(sheet->deleteViaAppTile()->isVisible());
    EXPECT_TRUE(sheet->warningPanel()->isVisible());
    EXPECT_TRUE(sheet->lockedButton()->isVisible());
    // While locked, a separate button without an action stands in for the confirm button, so an
    // early tap has nothing to trigger.
    EXPECT_FALSE(sheet->lockedButton()->hasOnTap());
    // The text is read before each second passes: "15 s" at the start, "1 s" after fourteen steps.
    // The fifteenth step leaves the loop with the phase at ready, so "0 s" is never expected.
    for (int left = 15; left >= 1; --left) {
        EXPECT_EQ(sheet->secondsText()->text(), QStringLiteral("%1 s").arg(left));
        EXPECT_FALSE(sheet->confirmButton()->isVisible());
        clock.advance(std::chrono::seconds(1));
        settle();
    }
    EXPECT_EQ(sheet->countdown().phase(), AccountDeletionPhase::ready);
    EXPECT_FALSE(sheet->lockedButton()->isVisible());
    EXPECT_FALSE(sheet->secondsText()->isVisible());
    EXPECT_TRUE(sheet->confirmButton()->isVisible());
    EXPECT_TRUE(sheet->confirmButton()->hasOnTap());
    EXPECT_EQ(sheet->confirmButton()->label(), "Delete account");

    // Both web tiles open the deletion page.
    click(sheet->manualRequestTile()->card());
    // Without this pause the second link could fall to the tap guard, and the list below would
    // hold one address in place of two.
    clock.advance(std::chrono::seconds(2));
    click(sheet->infoLink());
    const QString page = QStringLiteral("https://") + AppConfig::siteHost() + QStringLiteral("/web/delete-account.html");
    EXPECT_EQ(launcher.opened, (QStringList{page, page}));
}

TEST_F(VrexTabTest, aDeletionRemovesTheAccountAndGoesToTheSignInPage)
{
    seed("users/" + me, {{"displayName", "Climber Me"}});
    // A document below the user's own. Removing a document in Firestore does not remove its
    // subcollections, so the service has to delete this one explicitly.
    seed("users/" + me + "/notifications/n1", {{"kind", "follow"}, {"read", false}});
    DeleteAccountSheet* sheet = openDeleteSheet();
    ASSERT_NE(sheet, nullptr);
    countDown(sheet);
    click(sheet->confirmButton());
    // Checked right after the click, before any waiting: the sheet must be busy at once, its label
    // cleared to make room for the ring.
    EXPECT_TRUE(sheet->countdown().deleting());
    EXPECT_TRUE(sheet->confirmButton()->label().isEmpty());
    // The sign-in page is the last visible step of a successful deletion. The sheet is gone by
    // then, so its pointer is not used any more and modal() is asked instead.
    ASSERT_TRUE(waitFor([&] { return openedPage() == "/login"; }));
    EXPECT_EQ(actions->auth->reauthentications, 1);
    EXPECT_FALSE(signIn().currentUser().has_value());
    EXPECT_FALSE(exists("users/" + me));
    EXPECT_FALSE(exists("users/" + me + "/notifications/n1"));
    EXPECT_EQ(modal<DeleteAccountSheet>(), nullptr);
}

TEST_F(VrexTabTest, aFailedDeletionTellsWhyAndLeavesTheButtonUsable)
{
    const struct {
        const char* name;
        bool tooOld;
        const char* note;
    } cases[] = {
        // No new proof and the sign-in older than the service's recent-login window.
        {"signInTooOld", true, "Please sign in again and try again."},
        {"otherFailure", false, "Account deletion failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tooOld) {
            // Succeeds without renewing the sign-in, so the service has to judge its age. The six
            // minutes are added before the sheet opens, and the countdown's 15 s come on top.
            actions->auth->onReauthenticate = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
            clock.advance(std::chrono::minutes(6));
        } else {
            actions->auth->onReauthenticate = []() -> QCoro::Task<std::optional<QString>> {
                throw std::runtime_error("offline");
                // Never reached, but it makes the lambda a coroutine, so the error travels in the
                // task as a real failed re-authentication would.
                co_return std::nullopt;
            };
        }
        DeleteAccountSheet* sheet = openDeleteSheet();
        ASSERT_NE(sheet, nullptr);
        countDown(sheet);
        click(sheet->confirmButton());
        // The failure arrives asynchronously. The sheet pointer stays valid during the wait
        // because a failed deletion leaves the sheet open, which the check on the modal below
        // confirms.
        ASSERT_TRUE(waitFor([&] { return !sheet->countdown().deleting(); }));
        EXPECT_EQ(noteText(), c.note);
        EXPECT_EQ(modal<DeleteAccountSheet>(), sheet);
        EXPECT_EQ(sheet->countdown().phase(), AccountDeletionPhase::ready);
        EXPECT_TRUE(sheet->confirmButton()->hasOnTap());
        EXPECT_EQ(sheet->confirmButton()->label(), "Delete account");
        EXPECT_FALSE(sheet->busyRing()->isVisible());
        // The account must survive the failure. The second case also relies on it, as it opens the
        // tab with the same signed-in user.
        EXPECT_TRUE(signIn().currentUser().has_value());
        // Drops the window with its open sheet, and then any note still showing. Otherwise the
        // next case could read this case's message as its own.
        window.reset();
        settle();
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
    }
}

TEST_F(VrexTabTest, closingDuringTheCountdownStopsItAndANewSheetStartsIdle)
{
    DeleteAccountSheet* sheet = openDeleteSheet();
    ASSERT_NE(sheet, nullptr);
    click(sheet->deleteViaAppTile()->card());
    clock.advance(std::chrono::seconds(5));
    settle();
    // Five of the fifteen seconds have passed, which proves that the countdown is really running
    // before it is interrupted.
    EXPECT_EQ(sheet->secondsText()->text(), "10 s");
    // Kept for comparison after closing. The number must be strictly lower then, because a
    // countdown that went on without its sheet would keep its timer pending.
    const int timersWhileCounting = clock.pendingTimers();
    QTest::keyClick(window->window(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(modal<DeleteAccountSheet>(), nullptr);
    // Longer than the 10 s left, so a countdown still running would have reached its end in this
    // time.
    clock.advance(std::chrono::seconds(20));
    settle();
    EXPECT_LT(clock.pendingTimers(), timersWhileCounting);

    VrexTab* tab = onTop<VrexTab>();
    ASSERT_NE(tab, nullptr);
    click(tab->row(VrexTabRow::deleteAccount));
    DeleteAccountSheet* again = modal<DeleteAccountSheet>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->countdown().phase(), AccountDeletionPhase::idle);
    // The new sheet begins with the full 15 s and not with the 10 s at which the closed one
    // stopped: the countdown belongs to the sheet.
    EXPECT_EQ(again->countdown().secondsLeft(), 15);
    EXPECT_TRUE(again->deleteViaAppTile()->isVisible());
}

TEST_F(VrexTabTest, aFailureAfterTheSheetClosedIsDropped)
{
    // Lets the test decide when the proof fails. The hook holds it by reference, so it is declared
    // before the deletion starts and lives to the end of the test.
    Completer<std::optional<QString>> proof;
    actions->auth->onReauthenticate = [&proof]() -> QCoro::Task<std::optional<QString>> { return proof.future(); };
    DeleteAccountSheet* sheet = openDeleteSheet();
    ASSERT_NE(sheet, nullptr);
    countDown(sheet);
    click(sheet->confirmButton());
    // The click must already have reached the re-authentication, otherwise closing the sheet would
    // test nothing but the countdown.
    ASSERT_EQ(actions->auth->reauthentications, 1);
    QTest::keyClick(window->window(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(modal<DeleteAccountSheet>(), nullptr);
    // The error reaches a deletion whose sheet no longer exists. It has to end there: no note, no
    // move to the sign-in page, and the user still signed in.
    proof.completeError(std::make_exception_ptr(std::runtime_error("cancelled")));
    settle();
    EXPECT_TRUE(noteText().isEmpty());
    EXPECT_NE(openedPage(), "/login");
    EXPECT_TRUE(signIn().currentUser().has_value());
}

TEST_F(VrexTabTest, picturesInBothModes)
{
    // Deleting: the proof never comes, so the ring stays.
    Completer<std::optional<QString>> never;
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = QStringLiteral("_") + modeName(mode);
        VrexTab* tab = openTab(mode, QSize(480, 900));
        ASSERT_NE(tab, nullptr);
        // The stored mode as the dark window shows it (this window's theme does not follow it).
        if (mode == ThemeMode::dark) {
            click(tab->row(VrexTabRow::darkMode));
            clock.advance(std::chrono::seconds(2));
        }
        EXPECT_FALSE(takePicture(*window->window(), "vrex_tab_top" + suffix).isNull());
        // The tab is taller than the window. Scrolling to the maximum brings its last rows into
        // the second picture.
        tab->scrollArea()->verticalScrollBar()->setValue(tab->scrollArea()->verticalScrollBar()->maximum());
        settle();
        EXPECT_FALSE(takePicture(*window->window(), "vrex_tab_end" + suffix).isNull());

        click(tab->row(VrexTabRow::version));
        ASSERT_NE(modal<VersionQrSheet>(), nullptr);
        EXPECT_FALSE(takePicture(*window->window(), "vrex_version_sheet" + suffix).isNull());
        click(modal<VersionQrSheet>()->closeButton());
        // The sheet was opened by a guarded row, so the clock moves on before another row is
        // tapped.
        clock.advance(std::chrono::seconds(2));

        click(tab->row(VrexTabRow::deleteAccount));
        DeleteAccountSheet* sheet = modal<DeleteAccountSheet>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_FALSE(takePicture(*window->window(), "vrex_delete_sheet_idle" + suffix).isNull());
        click(sheet->deleteViaAppTile()->card());
        // After 3 s the picture shows the countdown at 12 s. The 12 s added further down complete
        // the 15 and unlock the button.
        clock.advance(std::chrono::seconds(3));
        settle();
        EXPECT_FALSE(takePicture(*window->window(), "vrex_delete_sheet_counting" + suffix).isNull());
        clock.advance(std::chrono::seconds(12));
        settle();
        EXPECT_FALSE(takePicture(*window->window(), "vrex_delete_sheet_ready" + suffix).isNull());
        // Set only now, shortly before the confirm click, and again in each pass. With the default
        // proof the deletion would go through and take away the ring and the account the next pass
        // needs.
        actions->auth->onReauthenticate = [&never]() -> QCoro::Task<std::optional<QString>> { return never.future(); };
        click(sheet->confirmButton());
        EXPECT_TRUE(sheet->busyRing()->isVisible());
        EXPECT_FALSE(takePicture(*window->window(), "vrex_delete_sheet_deleting" + suffix).isNull());
        // Closes the window in the middle of the deletion, so the next pass starts with a new
        // window and a closed sheet.
        window.reset();
        settle();
    }
}

}  // namespace
}  // namespace vrex::testing
