// Sign-in and the account operations on the embedded backend: the documents a sign-in brings up to
// date, cancellation, failures, linking, re-authentication and sign-out.
#include "tests/app/features/accounts/repositories/RepositoriesFixture.h"
#include "tests/support/TemporaryFolders.h"

#include "features/accounts/data/AuthErrorMapping.h"
#include "platform/auth/embedded/EmbeddedAuthEngine.h"

#include <QLoggingCategory>
#include <QPromise>
#include <QFuture>

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

using namespace vrex;
using namespace vrex::testing;
using firestore::Timestamp;

namespace {

// The warning lines logged while it lives.
class LogLines {
public:
    LogLines()
    {
        // The list is static, so it is emptied here; otherwise lines from an earlier LogLines
        // would still be in it.
        lines_ = {};
        // Qt takes a plain function pointer as handler, so the lambda can't capture and writes to
        // the static list instead. While it is installed, messages go to the list and not to the
        // previous handler, whatever their type.
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            lines_.append(message);
        });
    }
    // The old handler is put back when the object goes out of scope, also when a failed ASSERT
    // leaves the test early.
    ~LogLines() { qInstallMessageHandler(previous_); }
    const QStringList& lines() const { return lines_; }

private:
    static inline QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

// The browser's answer once `answered` finishes.
QCoro::Task<std::optional<auth::AuthCredential>> credentialOnceAnswered(QFuture<void> answered,
                                                                        auth::AuthCredential credential)
{
    // Both parameters are taken by value so that the coroutine's frame owns them across this wait;
    // the caller's copies may be gone by the time the future finishes.
    co_await answered;
    co_return std::optional<auth::AuthCredential>(credential);
}

// Adds failureOf to the shared fixture. It turns a task into the kind of failure it ended with, so
// a test can state the expected failure in one line.
class AuthRepositoryTest : public RepositoriesTest {
protected:
    // The failure a task ended with.
    template <typename T>
    std::optional<AuthFailure::Kind> failureOf(QCoro::Task<T> task, QString* detail = nullptr)
    {
        // Runs the task to its end. An exception that is not an AuthFailure isn't caught here and
        // fails the test, so std::nullopt means the task ended normally.
        try {
            awaitTask(std::move(task));
        } catch (const AuthFailure& failure) {
            if (detail) *detail = failure.detail();
            return failure.kind();
        }
        return std::nullopt;
    }
};

TEST_F(AuthRepositoryTest, aNewUsersFirstSignInWritesTheProfileAndTheCounters)
{
    auto repository = authRepository();
    clock.advance(std::chrono::minutes(5));
    const AppUser user = signInWith(*repository, googleCredential({{"name", " Jana Nováková "},
                                                                   {"picture", "https://example.com/jana.jpg"}}));
    const QString uid = currentUid();
    ASSERT_FALSE(uid.isEmpty());

    AppUser expected;
    expected.uid = uid;
    expected.email = "jana@example.com";
    expected.displayName = "Jana Nováková";
    expected.photoUrl = QString("https://example.com/jana.jpg");
    expected.createdAt = clock.now().toUTC();
    EXPECT_EQ(user, expected);

    // A sign-in may return before its writes have landed, as the test with the network off shows,
    // so the stored documents are read after settling.
    settle();
    const auto profile = stored("users/" + uid);
    ASSERT_TRUE(profile);
    // The seven fields of the bootstrap; the backend adds the name's search keys beside them. The
    // address is not among them: it is in the owner's account record.
    QStringList written = profile->keys();
    written.removeAll(QStringLiteral("searchKeys"));
    // uid, displayName, photoUrl, createdAt, lastLoginAt, appVersion and appPlatform make seven; a
    // field added to the profile has to be counted here.
    EXPECT_EQ(written.size(), 7) << profile->keys().join(",").toStdString();
    EXPECT_EQ(profile->value("uid"), Value(uid));
    EXPECT_FALSE(profile->contains("email"));
    EXPECT_EQ(stored("users/" + uid + "/private/account"), (ValueMap{{"email", "jana@example.com"}}));
    EXPECT_EQ(profile->value("displayName"), Value("Jana Nováková"));
    EXPECT_EQ(profile->value("photoUrl"), Value("https://example.com/jana.jpg"));
    EXPECT_EQ(profile->value("createdAt"), Value(now()));
    EXPECT_TRUE(profile->value("lastLoginAt").is<Timestamp>());
    EXPECT_EQ(profile->value("appVersion"), Value("1.12.33"));
    EXPECT_EQ(profile->value("appPlatform"), Value("macos"));

    const auto counters = stored("userCounters/" + uid);
    ASSERT_TRUE(counters);
    EXPECT_EQ(counters->keys().size(), 4);
    EXPECT_EQ(counters->value("wallsCount"), Value(0));
    EXPECT_EQ(counters->value("routesCount"), Value(0));
    EXPECT_TRUE(counters->value("wallsWeekStart").is<Timestamp>());
    EXPECT_TRUE(counters->value("routesDayStart").is<Timestamp>());
    EXPECT_TRUE(reporter->breadcrumbs().join("\n").contains("sign-in started"));
}

TEST_F(AuthRepositoryTest, aPersonWithoutAPhotoOrNameGetsANullPhotoAndTheAddressName)
{
    auto repository = authRepository();
    signInWith(*repository, googleCredential({{"name", QJsonValue()}}));
    settle();
    const auto profile = stored("users/" + currentUid());
    ASSERT_TRUE(profile);
    // The field must be present and hold null, which is not the same as leaving it out.
    EXPECT_TRUE(profile->contains("photoUrl"));
    EXPECT_TRUE(profile->value("photoUrl").isNull());
    EXPECT_EQ(profile->value("displayName"), Value("jana"));
}

// Each case makes an account, changes its stored documents, signs in again and looks at the
// result. Together the rows say what a sign-in may replace: a blank name or photo, a Lezec or a
// name that is no text, and these just when the service has something better; an outdated address
// in the account record; and a missing uid or creation time. What the person chose stays.
TEST_F(AuthRepositoryTest, aReturningUserGetsOnlyWhatIsMissingOrPoorer)
{
    // Expected values that depend on the person: their address, their account's creation time.
    const Value personsEmail("<the person's address>");
    const Value accountCreated("<the account's creation time>");
    struct Case {
        const char* name;
        QJsonObject firstClaims;   // the account is made with these
        ValueMap storedBefore;     // changes to users/{uid} before the next sign-in
        QJsonObject laterClaims;   // the next sign-in's claims
        ValueMap expected;         // fields of users/{uid} after it
        ValueMap recordBefore;     // changes to the account record (users/{uid}/private/account)
        ValueMap recordExpected;   // its fields after the sign-in
    };
    // A null name with a private-relay address leaves nothing to build a name from, so the best
    // name is Lezec, and the row that uses these claims keeps its stored blank.
    const QJsonObject relay{{"name", QJsonValue()}, {"email", "abc@privaterelay.appleid.com"}};
    const std::vector<Case> cases{
        {"a stored Lezec gives way to a better name", {{"name", "Jana"}}, ValueMap{{"displayName", "Lezec"}}, {},
         ValueMap{{"displayName", "Jana"}}},
        {"a blank name too", {{"name", "Jana"}}, ValueMap{{"displayName", "  "}}, {}, ValueMap{{"displayName", "Jana"}}},
        {"a name that is no text too", {{"name", "Jana"}}, ValueMap{{"displayName", 5}}, {},
         ValueMap{{"displayName", "Jana"}}},
        {"a chosen name stays", {{"name", "Jana"}}, ValueMap{{"displayName", "Janka"}}, {},
         ValueMap{{"displayName", "Janka"}}},
        {"a Lezec whose best name is Lezec keeps what is stored", relay, ValueMap{{"displayName", " "}}, relay,
         ValueMap{{"displayName", " "}}},
        {"a blank photo is replaced by the service's", {{"picture", "https://example.com/p.jpg"}},
         ValueMap{{"photoUrl", "   "}}, {}, ValueMap{{"photoUrl", "https://example.com/p.jpg"}}},
        {"a blank photo stays when the service has none", {}, ValueMap{{"photoUrl", "   "}}, {},
         ValueMap{{"photoUrl", "   "}}},
        {"a chosen photo stays", {{"picture", "https://example.com/p.jpg"}},
         ValueMap{{"photoUrl", "https://cdn.example.com/own.jpg"}}, {},
         ValueMap{{"photoUrl", "https://cdn.example.com/own.jpg"}}},
        {"a changed address follows the account", {}, {}, {}, {}, ValueMap{{"email", "old@example.com"}},
         ValueMap{{"email", personsEmail}}},
        {"a missing uid is written", {}, ValueMap{{"uid", Value()}}, {}, ValueMap{}},
        {"a missing creation time is added", {}, ValueMap{{"createdAt", Value()}}, {},
         ValueMap{{"createdAt", accountCreated}}},
        {"a stored creation time stays", {}, ValueMap{{"createdAt", Timestamp{5, 0}}}, {},
         ValueMap{{"createdAt", Timestamp{5, 0}}}},
        {"the user's own and the backend's fields are never touched", {},
         ValueMap{{"bio", "hi"}, {"supportTierId", "gold"}, {"supportBadgeIds", Value::list({"heart"})}}, {},
         ValueMap{{"bio", "hi"}, {"supportTierId", "gold"}, {"supportBadgeIds", Value::list({"heart"})}}},
    };
    int person = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString subject = QString::number(200000 + ++person);
        const QString email = QString("p%1@example.com").arg(person);
        // The claims come in by value and go out completed. The subject is set for both sign-ins,
        // which makes the second one reach the same account; the address is filled in just where
        // the case gave none, so the relay address survives.
        const auto claims = [&](QJsonObject more) {
            more.insert("sub", subject);
            if (!more.contains("email")) more.insert("email", email);
            return more;
        };
        auto repository = authRepository();
        signInWith(*repository, googleCredential(claims(c.firstClaims)));
        const QString uid = currentUid();
        const QDateTime created = *backend->authEngine().user(uid)->metadata.creationTime;
        // The first sign-in's writes have to be finished before the documents are changed by hand,
        // or a late one could overwrite the seeded state.
        signOut();
        settle();
        ValueMap document = *stored("users/" + uid);
        for (const auto& [key, value] : c.storedBefore) {
            if (value.isNull() && key == "uid") {
                document.remove(key);  // lacking it, where the creation time below holds null
            } else {
                document.insert(key, value);
            }
        }
        seed("users/" + uid, document);
        const QString recordPath = "users/" + uid + "/private/account";
        ValueMap record = stored(recordPath).value_or(ValueMap{});
        for (const auto& [key, value] : c.recordBefore) record.insert(key, value);
        seed(recordPath, record);
        const Value loginBefore = document.value("lastLoginAt");

        // Without this step both sign-ins could carry the same time, and the check that
        // lastLoginAt changed would fail.
        clock.advance(std::chrono::minutes(1));
        signInWith(*repository, googleCredential(claims(c.laterClaims)));
        settle();
        const auto after = stored("users/" + uid);
        ASSERT_TRUE(after);
        for (const auto& [key, value] : c.expected) {
            // The two markers are exchanged for this person's address and creation time, which
            // aren't known when the table is written.
            const Value wanted = value == personsEmail    ? Value(email)
                                 : value == accountCreated ? Value(Timestamp::fromDateTime(created))
                                                           : value;
            EXPECT_EQ(after->value(key), wanted) << key.toStdString();
        }
        const ValueMap recordAfter = stored(recordPath).value_or(ValueMap{});
        for (const auto& [key, value] : c.recordExpected)
            EXPECT_EQ(recordAfter.value(key), value == personsEmail ? Value(email) : value) << key.toStdString();
        EXPECT_FALSE(after->contains("email"));
        EXPECT_EQ(after->value("uid"), Value(uid));
        EXPECT_NE(after->value("lastLoginAt"), loginBefore);
        EXPECT_EQ(after->value("appVersion"), Value("1.12.33"));
        EXPECT_EQ(after->value("appPlatform"), Value("macos"));
        signOut();
    }
}

TEST_F(AuthRepositoryTest, theCountersKeepTheirCountsThroughEverySignIn)
{
    auto repository = authRepository();
    signInWith(*repository, googleCredential());
    const QString uid = currentUid();
    const ValueMap counted{{"wallsCount", 3}, {"wallsWeekStart", Timestamp{1000, 0}}, {"routesCount", 17},
                           {"routesDayStart", Timestamp{2000, 0}}};
    seed("userCounters/" + uid, counted);
    for (int i = 0; i < 3; ++i) {
        signOut();
        signInWith(*repository, googleCredential());
        settle();
        // The whole map is compared in every round: the counts and both start times have to stay,
        // and no field may be added.
        EXPECT_EQ(stored("userCounters/" + uid), counted);
    }
}

TEST_F(AuthRepositoryTest, cancellingWritesNothingAndFailuresAreTyped)
{
    auto repository = authRepository();
    // No credential from the flow is the plain form of a cancellation: signIn gives std::nullopt
    // and throws nothing.
    google.next = std::nullopt;
    EXPECT_EQ(awaitTask(repository->signIn(AuthProviderKind::google, std::nullopt)), std::nullopt);
    EXPECT_EQ(google.calls, 1);
    EXPECT_TRUE(reporter->breadcrumbs().join("\n").contains("sign-in started"));

    for (const char* code : {"canceled", "cancelled", "web-context-canceled", "user-cancelled", "popup-closed-by-user"}) {
        SCOPED_TRACE(code);
        google.error = std::make_exception_ptr(auth::AuthException(code, "The person closed it."));
        EXPECT_EQ(awaitTask(repository->signIn(AuthProviderKind::google, std::nullopt)), std::nullopt);
    }
    // An error set on google takes precedence over next, so it has to be cleared before a
    // credential can be handed out.
    google.error = nullptr;
    settle();
    EXPECT_FALSE(backend->auth().currentUser());
    firestore::QueryDefinition users;
    users.collectionPath = "users";
    EXPECT_TRUE(backend->firestoreEngine().backend()->documentsOf(users).empty());

    // The service refuses: one typed failure with its code and message.
    google.next = googleCredential();
    // Injected into the service for its next call, so the flow succeeds and the refusal comes from
    // the sign-in itself. The detail checked below ends in the service's message for an injected
    // failure.
    backend->authEngine().failNextCall("user-disabled");
    QString detail;
    EXPECT_EQ(failureOf(repository->signIn(AuthProviderKind::google, std::nullopt), &detail),
              AuthFailure::Kind::userDisabled);
    EXPECT_EQ(detail, "user-disabled: An injected failure.");
    backend->authEngine().failNextCall("network-request-failed");
    EXPECT_EQ(failureOf(repository->signIn(AuthProviderKind::google, std::nullopt)), AuthFailure::Kind::network);
    // A forged credential is the configuration's fault as far as the person can tell.
    google.next = auth::GoogleAuthProvider::credential("not-a-token");
    EXPECT_EQ(failureOf(repository->signIn(AuthProviderKind::google, std::nullopt)), AuthFailure::Kind::configuration);
    // The browser flow's own failures pass as they are; anything else is unknown.
    google.error = std::make_exception_ptr(AuthNetworkFailure("token exchange timed out"));
    EXPECT_EQ(failureOf(repository->signIn(AuthProviderKind::google, std::nullopt), &detail), AuthFailure::Kind::network);
    EXPECT_EQ(detail, "token exchange timed out");
    google.error = std::make_exception_ptr(std::runtime_error("socket closed"));
    EXPECT_EQ(failureOf(repository->signIn(AuthProviderKind::google, std::nullopt), &detail), AuthFailure::Kind::unknown);
    EXPECT_EQ(detail, "socket closed");
    settle();
    EXPECT_FALSE(backend->auth().currentUser());
    EXPECT_TRUE(backend->firestoreEngine().backend()->documentsOf(users).empty());
}

TEST_F(AuthRepositoryTest, appleIsUnavailableOnThisDesktopWithoutAskingTheService)
{
    auto repository = authRepository();
    // A failure waiting in the service shows whether anything reached it.
    backend->authEngine().failNextCall("internal-error");
    QString detail;
    EXPECT_EQ(failureOf(repository->signIn(AuthProviderKind::apple, std::nullopt), &detail),
              AuthFailure::Kind::providerUnavailable);
    EXPECT_EQ(detail, "apple.com: not available on this desktop");
    EXPECT_EQ(google.calls, 0);
    EXPECT_TRUE(reporter->breadcrumbs().join("\n").contains("sign-in started"));
    // signInDirectly reaches the service and takes the waiting failure. Had the Apple attempt used
    // it up, this call would succeed and the check would fail. It also clears the way for the real
    // sign-in that follows.
    EXPECT_ANY_THROW(signInDirectly());  // the waiting failure is still there
    EXPECT_FALSE(backend->auth().currentUser());

    signInWith(*repository, googleCredential());
    // The same proof for link(): the failure is still waiting afterwards and the reload picks it
    // up. The one Google call counted is the sign-in just made.
    backend->authEngine().failNextCall("internal-error");
    EXPECT_EQ(failureOf(repository->link(AuthProviderKind::apple)), AuthFailure::Kind::providerUnavailable);
    EXPECT_EQ(google.calls, 1);
    EXPECT_ANY_THROW(awaitTask(backend->auth().currentUser()->reload()));
}

TEST_F(AuthRepositoryTest, aFailingBootstrapLeavesTheUserSignedInAndSaysWhy)
{
    // The account exists already; this time its documents cannot be read.
    const QString uid = signInDirectly().uid();
    signOut();
    auto engine = scripted();
    engine->script("users/" + uid, ScriptedEngine::Outcome::Fail);
    auto repository = authRepository(firestore::Firestore(engine));
    LogLines log;
    const AppUser user = signInWith(*repository, googleCredential());
    EXPECT_EQ(user.uid, uid);
    EXPECT_EQ(currentUid(), uid);
    EXPECT_EQ(engine->documentReads("users/" + uid), 2);  // the server, then the default source
    EXPECT_TRUE(log.lines().join("\n").contains("User document bootstrap deferred: "));
    // The reason is logged, but the person's address must not get into the log.
    EXPECT_FALSE(log.lines().join("\n").contains("jana@example.com"));
    EXPECT_FALSE(exists("users/" + uid));
}

TEST_F(AuthRepositoryTest, anUnreachableDatabaseDoesNotHoldTheSignInUp)
{
    auto repository = authRepository();
    setNetwork(false);
    google.next = googleCredential();
    auto signingIn = repository->signIn(AuthProviderKind::google, std::nullopt);
    // The outer optional says whether the task has finished, the inner one is what signIn gave;
    // std::nullopt inside would mean a cancellation.
    std::optional<std::optional<AppUser>> result;
    // The lambda captures nothing and gets the task and the target as parameters: a coroutine
    // keeps its parameters in its frame, while captures live in the lambda object and may be gone
    // when it resumes. The result variable has to outlive the task.
    auto waiting = [](QCoro::Task<std::optional<AppUser>> task,
                      std::optional<std::optional<AppUser>>* out) -> QCoro::Task<> { *out = co_await task; };
    auto running = waiting(std::move(signingIn), &result);
    // Four rounds of three seconds move the test's clock by at most 12 seconds. The sign-in must
    // stop waiting for the database within that time.
    for (int i = 0; i < 4 && !result; ++i) {
        settle();
        clock.advance(std::chrono::seconds(3));
    }
    settle();
    ASSERT_TRUE(result && *result);
    const QString uid = currentUid();
    EXPECT_FALSE(exists("users/" + uid));
    // The writes were kept while the network was off; they arrive without a second sign-in.
    setNetwork(true);
    settle();
    EXPECT_TRUE(exists("users/" + uid));
    EXPECT_TRUE(exists("userCounters/" + uid));
}

TEST_F(AuthRepositoryTest, aPendingCredentialIsLinkedOrSkippedAfterSignIn)
{
    auto repository = authRepository();
    // Jana's account signs in with one Google identity; a second identity with her address is refused.
    signInWith(*repository, googleCredential());
    const QString uid = currentUid();
    signOut();
    // Another subject with the default address, so the service sees a different Google identity
    // for an address that has an account.
    google.next = googleCredential({{"sub", "100000000000000000777"}});
    std::optional<auth::AuthCredential> pending;
    try {
        awaitTask(repository->signIn(AuthProviderKind::google, std::nullopt));
        ADD_FAILURE() << "signed in";
    } catch (const AuthAccountExistsFailure& failure) {
        // The value is derived from the provider that was tried: Google was refused, so the
        // failure names apple.com.
        EXPECT_EQ(failure.existingProviderId, "apple.com");
        EXPECT_EQ(failure.email, QString("jana@example.com"));
        // Copied out, because the failure ends with its handler and the credential is needed for
        // the next sign-in.
        pending = failure.pendingCredential;
    }
    ASSERT_TRUE(pending);

    // The service refuses the link (the account already has Google): skipped, and she stays signed in.
    LogLines log;
    google.next = googleCredential();
    const std::optional<AppUser> user = awaitTask(repository->signIn(AuthProviderKind::google, pending));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->uid, uid);
    EXPECT_TRUE(log.lines().join("\n").contains("Pending credential link skipped: provider-already-linked"));
    EXPECT_FALSE(log.lines().join("\n").contains(pending->idToken));
}

TEST_F(AuthRepositoryTest, theAuthenticationStateGivesEachDistinctUserOnce)
{
    auto repository = authRepository();
    std::vector<std::optional<AppUser>> seen;
    // The callback writes to seen by reference, so seen is declared first and outlives the
    // listener.
    auto listening = repository->authStateChanges().listen([&](const std::optional<AppUser>& user) { seen.push_back(user); });
    // A new listener gets the current state at once, here that nobody is signed in. The size is
    // asserted before each index, since reading past the end would be undefined.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::nullopt);

    signInWith(*repository, googleCredential());
    settle();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1]->displayName, "Jana");
    // A new ID token changes nothing the application sees.
    awaitTask(backend->auth().currentUser()->getIdToken(true));
    settle();
    // Still two: the refreshed token makes the same AppUser, and an equal one in a row is not
    // passed on.
    EXPECT_EQ(seen.size(), 2u);
    awaitTask(backend->auth().currentUser()->updateDisplayName(QString("Jana N.")));
    settle();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2]->displayName, "Jana N.");
    signOut();
    settle();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3], std::nullopt);
}

TEST_F(AuthRepositoryTest, linkingGoogleAndTheLinkedProviders)
{
    auto repository = authRepository();
    EXPECT_TRUE(repository->linkedProviders().empty());
    QString detail;
    EXPECT_EQ(failureOf(repository->link(AuthProviderKind::google), &detail), AuthFailure::Kind::unknown);
    EXPECT_EQ(detail, "Not signed in");
    EXPECT_EQ(google.calls, 0);

    signInWith(*repository, googleCredential());
    EXPECT_EQ(repository->linkedProviders(), std::set<AuthProviderKind>{AuthProviderKind::google});
    google.next = std::nullopt;
    // Both forms of cancellation, no credential and a cancel code, give false rather than a
    // failure.
    EXPECT_FALSE(awaitTask(repository->link(AuthProviderKind::google)));
    google.error = std::make_exception_ptr(auth::AuthException("web-context-canceled", ""));
    EXPECT_FALSE(awaitTask(repository->link(AuthProviderKind::google)));
    google.error = nullptr;
    // Google is there already.
    google.next = googleCredential({{"sub", "100000000000000000555"}, {"email", "other@example.com"}});
    EXPECT_EQ(failureOf(repository->link(AuthProviderKind::google), &detail), AuthFailure::Kind::credentialInUse);
    EXPECT_TRUE(detail.startsWith("provider-already-linked: "));
    google.error = std::make_exception_ptr(std::runtime_error("browser crashed"));
    EXPECT_EQ(failureOf(repository->link(AuthProviderKind::google)), AuthFailure::Kind::unknown);
    EXPECT_EQ(repository->linkedProviders(), std::set<AuthProviderKind>{AuthProviderKind::google});
}

TEST_F(AuthRepositoryTest, reauthenticationRunsTheGoogleFlowAndNeverGivesACode)
{
    auto repository = authRepository();
    QString detail;
    EXPECT_EQ(failureOf(repository->reauthenticate(), &detail), AuthFailure::Kind::unknown);
    EXPECT_EQ(detail, "Not signed in");

    signInWith(*repository, googleCredential());
    google.next = googleCredential();
    // A successful run gives std::nullopt; here that means done, not cancelled as in signIn.
    EXPECT_EQ(awaitTask(repository->reauthenticate()), std::nullopt);
    // One call for the sign-in and one for this, so the attempt made while signed out opened no
    // browser.
    EXPECT_EQ(google.calls, 2);

    google.next = std::nullopt;
    // Here a cancellation is a failure, unlike in signIn and link, so a caller can't take it for
    // proof of identity.
    EXPECT_EQ(failureOf(repository->reauthenticate(), &detail), AuthFailure::Kind::unknown);
    EXPECT_EQ(detail, "Re-authentication cancelled");
    // Somebody else's Google account proves nothing.
    google.next = googleCredential({{"sub", "100000000000000000999"}, {"email", "eva@example.com"}});
    EXPECT_EQ(failureOf(repository->reauthenticate(), &detail), AuthFailure::Kind::unknown);
    EXPECT_TRUE(detail.startsWith("user-mismatch: ")) << detail.toStdString();
    // The flow succeeds and the service's check of the credential fails, so this error is mapped
    // to a typed failure.
    backend->authEngine().failNextCall("network-request-failed");
    google.next = googleCredential();
    EXPECT_EQ(failureOf(repository->reauthenticate()), AuthFailure::Kind::network);
    // Errors of the flow itself pass unchanged.
    google.error = std::make_exception_ptr(std::runtime_error("browser crashed"));
    // A plain runtime_error comes out as it is, where signIn would turn it into an unknown
    // AuthFailure. A caller has to catch both sorts.
    EXPECT_THROW(awaitTask(repository->reauthenticate()), std::runtime_error);

    // Revoking an Apple token never fails, whatever the service says.
    EXPECT_NO_THROW(awaitTask(repository->revokeAppleToken("code")));
}

TEST_F(AuthRepositoryTest, signOutForgetsTheLastUserFirstAndPassesAFailingStepOn)
{
    auto repository = authRepository();
    signInWith(*repository, googleCredential());
    const QString uid = currentUid();
    settle();
    ASSERT_EQ(store->getString(crash_keys::kLastUid), uid);

    backend->authEngine().failNextCall("network-request-failed");
    try {
        awaitTask(repository->signOut());
        ADD_FAILURE() << "signed out";
    } catch (const auth::AuthException& e) {
        // signOut passes the service's exception on as it is, not as an AuthFailure.
        EXPECT_EQ(e.code(), "network-request-failed");
    }
    // The steps before the failing one ran; the user is still signed in.
    EXPECT_FALSE(store->getString(crash_keys::kLastUid));
    EXPECT_EQ(currentUid(), uid);

    awaitTask(repository->signOut());
    EXPECT_FALSE(backend->auth().currentUser());
    // Signed out already: the steps still run and nothing fails.
    EXPECT_NO_THROW(awaitTask(repository->signOut()));
}

TEST_F(AuthRepositoryTest, anOperationOutlivesItsRepository)
{
    // A sign-in replaces the session and its repository while the bootstrap still runs.
    auto repository = authRepository();
    google.next = googleCredential();
    auto signingIn = repository->signIn(AuthProviderKind::google, std::nullopt);
    // The task has started but is not finished, and from here no repository object stands behind
    // it; what it still needs must be held by the operation itself.
    repository.reset();
    const std::optional<AppUser> user = awaitTask(std::move(signingIn));
    ASSERT_TRUE(user);
    settle();
    EXPECT_TRUE(exists("users/" + user->uid));
    EXPECT_TRUE(exists("userCounters/" + user->uid));
}

TEST_F(AuthRepositoryTest, aSignInThatOutlivesTheSignInServiceFailsWithoutReachingIt)
{
    // The window closes while the browser is still out: the app's sign-in service goes first.
    vrex::testing::TemporaryDir folder;
    auth::EmbeddedAuthOptions options;
    options.folder = folder.path();
    options.tokenKey = QByteArray(32, 'k');
    options.projectId = QStringLiteral("vrex-test");
    // Held by a unique_ptr so that the test can destroy the service at a chosen moment; the
    // fixture's own one stays.
    auto client = std::make_unique<auth::Auth>(std::shared_ptr<auth::AuthEngine>(auth::EmbeddedAuthEngine::open(options)));
    // The promise plays the open browser: the flow waits until finish() is called.
    QPromise<void> browser;
    browser.start();
    const QFuture<void> answered = browser.future();
    const auth::AuthCredential credential = googleCredential();
    // This repository gets a flow of its own instead of the fixture's. The lambda holds copies of
    // the future and the credential, so a resumed flow depends on nothing that the test destroys.
    AuthRepositoryImpl repository(*client, db(), [answered, credential] { return credentialOnceAnswered(answered, credential); });

    auto signingIn = repository.signIn(AuthProviderKind::google, std::nullopt);
    // The order is the point: the service goes while the flow is still waiting, and then the
    // browser answers. The resumed sign-in has a credential but must notice that the service is
    // gone and end in a typed failure instead of using it.
    client.reset();
    browser.finish();
    QString detail;
    EXPECT_EQ(failureOf(std::move(signingIn), &detail), AuthFailure::Kind::unknown);
    EXPECT_TRUE(detail.contains(QStringLiteral("closed"))) << detail.toStdString();
}

}  // namespace
