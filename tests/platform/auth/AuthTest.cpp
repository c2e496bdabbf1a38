/*
 * Exercises sign-in, ID tokens, linking, deletion and persistence through an Auth on top of an
 * EmbeddedAuthEngine that keeps its data in a temporary folder. Providers made by the tests sign
 * their own ID tokens, and the engine is opened with the key, issuer and audience it should accept
 * from them. SetUp opens the pair through reopen, and a test calls reopen again to see what was
 * kept on disk. Streams are recorded from the moment of following, and the first event is the
 * state at that moment, so expected counts include it.
 */
#include "tests/platform/auth/AuthTestSupport.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FilePermissions.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>

using namespace vrex;
using namespace vrex::auth;
using vrex::testing::authErrorCode;
using vrex::testing::awaitTask;
using vrex::testing::TestProvider;
using vrex::testing::UserEvents;

namespace {

class AuthTest : public ::testing::Test {
protected:
    void SetUp() override { reopen(); }

    // A new service and client on the same folder: what a restart of the app sees.
    void reopen()
    {
        // The old Auth goes first, so none is left on the previous engine when the new one takes
        // its place.
        auth.reset();
        EmbeddedAuthOptions options;
        options.folder = dir.filePath("auth");
        options.tokenKey = tokenKey;
        options.projectId = "vrex-test";
        options.providers = {google.trust(), other.trust()};
        QString error;
        engine = EmbeddedAuthEngine::open(options, &error);
        ASSERT_TRUE(engine) << error.toStdString();
        auth = std::make_unique<Auth>(engine);
    }

    User signIn(const QString& subject, const QString& email = "jana@example.com", const QString& name = "Jana")
    {
        return awaitTask(auth->signInWithCredential(google.credential(subject, email, name))).user;
    }

    // Members are destroyed in reverse order: auth and engine go before the clock scope, and the
    // folder goes last, so nothing outlives what it works on.
    vrex::testing::TemporaryDir dir;
    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    // Random for each test but the same for each reopen within it, so a restarted engine works
    // with the key its predecessor had.
    QByteArray tokenKey = crypto::randomBytes(32);
    TestProvider google{GoogleAuthProvider::kProviderId, "http://127.0.0.1:1", "vrex-desktop"};
    TestProvider other{"example.com", "https://example.com", "vrex"};
    std::shared_ptr<EmbeddedAuthEngine> engine;
    std::unique_ptr<Auth> auth;
};

}  // namespace

TEST_F(AuthTest, SignInWithAGoogleCredentialCreatesTheUserOnceAndReportsIt)
{
    // Followed before anyone signs in, so that the signed-out state is recorded as the first
    // event.
    UserEvents state, tokens, changes;
    state.follow(auth->authStateChanges());
    tokens.follow(auth->idTokenChanges());
    changes.follow(auth->userChanges());
    EXPECT_FALSE(auth->currentUser());

    const UserCredential first =
        awaitTask(auth->signInWithCredential(google.credential("g-1", "jana@example.com", "Jana Nováková")));
    EXPECT_TRUE(first.additionalUserInfo.isNewUser);
    EXPECT_EQ(first.additionalUserInfo.providerId, "google.com");
    const User user = first.user;
    // The uid is the service's own. The provider's subject, g-1, appears only in providerData
    // below.
    EXPECT_EQ(user.uid().size(), 28);
    EXPECT_EQ(user.email(), "jana@example.com");
    EXPECT_EQ(user.displayName(), "Jana Nováková");
    EXPECT_TRUE(user.emailVerified());
    ASSERT_EQ(user.providerData().size(), 1);
    EXPECT_EQ(user.providerData()[0].providerId, "google.com");
    EXPECT_EQ(user.providerData()[0].uid, "g-1");
    // The manual clock has not moved since the sign-in, so the times can be compared for equality.
    EXPECT_EQ(user.metadata().creationTime, clock.now());
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->uid(), user.uid());

    // One event for the state at the start and one for the sign-in. A stream that repeated an
    // unchanged user would have more.
    const std::vector<std::string> expected{"none", user.uid().toStdString()};
    EXPECT_EQ(state.events, expected);
    EXPECT_EQ(tokens.events, expected);
    EXPECT_EQ(changes.events, expected);

    awaitTask(auth->signOut());
    // The default address and name are used here; the subject g-1 is what leads back to the first
    // account.
    const UserCredential again = awaitTask(auth->signInWithCredential(google.credential("g-1")));
    EXPECT_FALSE(again.additionalUserInfo.isNewUser);
    EXPECT_EQ(again.user.uid(), user.uid());
}

TEST_F(AuthTest, RefusesCredentialsItCannotTrust)
{
    TestProvider stranger{GoogleAuthProvider::kProviderId, google.issuer, google.audience};  // another key
    TestProvider otherClient{GoogleAuthProvider::kProviderId, google.issuer, "another-app"};
    // Sharing the trusted key keeps the signature valid, so that only the audience is wrong here,
    // and only the issuer in the next provider.
    otherClient.key = google.key;
    TestProvider otherIssuer{GoogleAuthProvider::kProviderId, "https://accounts.example", google.audience};
    otherIssuer.key = google.key;
    QString tampered = google.idToken("g-1", "a@b.cz", "A");
    // Changes the second to last character because the last one of unpadded base64url can hold
    // unused bits, and a change there might decode to the same bytes. An A becomes B and anything
    // else becomes A, so the token is sure to differ.
    tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == 'A' ? 'B' : 'A';

    struct Case {
        const char* name;
        AuthCredential credential;
        const char* code;
    };
    // Most rows spoil one property of an otherwise good credential. The lifetime of -10 puts exp
    // ten seconds before iat, so that token has expired as soon as it is made. The last row
    // carries a properly signed token, but its provider id is not among those the engine was
    // opened with, hence the different code.
    const std::vector<Case> cases{
        {"bad signature", stranger.credential("g-1"), codes::kInvalidCredential},
        {"tampered signature", GoogleAuthProvider::credential(tampered), codes::kInvalidCredential},
        {"wrong audience", otherClient.credential("g-1"), codes::kInvalidCredential},
        {"wrong issuer", otherIssuer.credential("g-1"), codes::kInvalidCredential},
        {"expired", GoogleAuthProvider::credential(google.idToken("g-1", "a@b.cz", "A", -10)), codes::kInvalidCredential},
        {"no token", GoogleAuthProvider::credential({}), codes::kInvalidCredential},
        {"not a token", GoogleAuthProvider::credential("abc"), codes::kInvalidCredential},
        {"unknown provider", AuthCredential{"github.com", "github.com", google.idToken("g-1", "a@b.cz", "A"), {}},
         codes::kOperationNotAllowed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(authErrorCode([&] { awaitTask(auth->signInWithCredential(c.credential)); }), c.code) << c.name;
    }
    // A refused credential must not leave anyone signed in, not even for the length of the loop.
    EXPECT_FALSE(auth->currentUser());
}

TEST_F(AuthTest, AppleSignInIsUnavailableHere)
{
    EXPECT_EQ(authErrorCode([&] { awaitTask(auth->signInWithProvider(AppleAuthProvider::provider())); }),
              codes::kOperationNotAllowed);
    // Linking needs a signed-in user, so one comes in through the other provider first.
    const User user = signIn("g-1");
    EXPECT_EQ(authErrorCode([&] { awaitTask(user.linkWithProvider(AppleAuthProvider::provider())); }),
              codes::kOperationNotAllowed);
    EXPECT_EQ(authErrorCode([&] { awaitTask(auth->revokeTokenWithAuthorizationCode("code")); }),
              codes::kOperationNotAllowed);
}

TEST_F(AuthTest, TheSessionOutlivesARestartUntilSignOut)
{
    const QString uid = signIn("g-1").uid();
    // The new Auth is given no credential, so a current user can only come from what the folder
    // holds.
    reopen();
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->uid(), uid);
    EXPECT_EQ(auth->currentUser()->email(), "jana@example.com");

    awaitTask(auth->signOut());
    // Reopening once more shows that the sign-out was stored too, and not just forgotten in
    // memory.
    reopen();
    EXPECT_FALSE(auth->currentUser());
    // The account stays.
    EXPECT_TRUE(engine->user(uid));
}

TEST_F(AuthTest, SignOutEndsTheSessionForEveryHolderOfTheUser)
{
    const User user = signIn("g-1");
    const auto uidSource = auth->uidSource();
    EXPECT_EQ(uidSource(), user.uid());
    UserEvents state;
    state.follow(auth->authStateChanges());

    awaitTask(auth->signOut());
    EXPECT_EQ(state.events, (std::vector<std::string>{user.uid().toStdString(), "none"}));
    EXPECT_FALSE(uidSource());
    // The caller still holds its User value, but that value gives no access of its own once the
    // session has ended.
    EXPECT_EQ(authErrorCode([&] { awaitTask(user.getIdToken()); }), codes::kNoCurrentUser);

    // The uid source is a separate callable that can outlive the Auth it came from; it then
    // answers with no uid.
    auth.reset();
    EXPECT_FALSE(uidSource());
}

TEST_F(AuthTest, IdTokensNameTheUserAndAreRenewedBeforeTheyExpire)
{
    UserEvents tokens;
    const User user = signIn("g-1");
    tokens.follow(auth->idTokenChanges());

    const QString first = awaitTask(user.getIdToken());
    const auto claims = engine->verifyIdToken(first);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->value("sub").toString(), user.uid());
    EXPECT_EQ(claims->value("email").toString(), "jana@example.com");
    EXPECT_EQ(claims->value("firebase").toObject().value("sign_in_provider").toString(), "google.com");

    // At 50 minutes the same token is handed out again. At 56 minutes it falls within the
    // five-minute margin before expiry and is replaced, so a caller does not receive a token about
    // to lapse.
    clock.advance(std::chrono::minutes(50));
    EXPECT_EQ(awaitTask(user.getIdToken()), first);
    clock.advance(std::chrono::minutes(6));  // less than 5 minutes left
    const QString renewed = awaitTask(user.getIdToken());
    EXPECT_NE(renewed, first);
    clock.advance(std::chrono::seconds(1));
    // Passing true asks for a new token although the last one is only a second old.
    EXPECT_NE(awaitTask(user.getIdToken(true)), renewed);
    EXPECT_EQ(tokens.events.size(), 3u);  // the current user, then two renewals

    // Verification reads the same clock, so a token that was good when issued is refused two hours
    // later.
    clock.advance(std::chrono::hours(2));
    EXPECT_FALSE(engine->verifyIdToken(renewed));
    EXPECT_FALSE(engine->verifyIdToken(renewed + "x"));
}

TEST_F(AuthTest, DeletionNeedsARecentSignInAndThenRemovesTheAccount)
{
    const User user = signIn("g-1");
    // Six minutes after the sign-in is already too long ago for a deletion.
    clock.advance(std::chrono::minutes(6));
    try {
        awaitTask(user.deleteAccount());
        FAIL() << "deleted without a recent sign-in";
    } catch (const AuthException& e) {
        EXPECT_EQ(e.code(), codes::kRequiresRecentLogin);
        // Callers recognise it in the text as well.
        EXPECT_TRUE(std::string(e.what()).find("requires-recent-login") != std::string::npos);
    }
    // The refusal changes nothing: the user is still signed in and can prove who they are again.
    EXPECT_TRUE(auth->currentUser());

    // Proving the identity again makes the sign-in recent without changing the uid, so the
    // deletion below goes through with the clock at the same time.
    const UserCredential again = awaitTask(user.reauthenticateWithCredential(google.credential("g-1")));
    EXPECT_EQ(again.user.uid(), user.uid());
    UserEvents state;
    state.follow(auth->authStateChanges());
    awaitTask(auth->currentUser()->deleteAccount());

    EXPECT_FALSE(auth->currentUser());
    EXPECT_EQ(state.events.back(), "none");
    EXPECT_FALSE(engine->user(user.uid()));
    // The same Google identity later makes a new account.
    const UserCredential fresh = awaitTask(auth->signInWithCredential(google.credential("g-1")));
    EXPECT_TRUE(fresh.additionalUserInfo.isNewUser);
    EXPECT_NE(fresh.user.uid(), user.uid());
}

TEST_F(AuthTest, ReauthenticationMustProveTheSameUser)
{
    const User user = signIn("g-1");
    // An identity is the pair of provider and subject. First the subject differs under the same
    // provider, then the same subject g-1 comes from another provider; neither is this user.
    EXPECT_EQ(authErrorCode([&] { awaitTask(user.reauthenticateWithCredential(google.credential("g-2"))); }),
              codes::kUserMismatch);
    EXPECT_EQ(authErrorCode([&] { awaitTask(user.reauthenticateWithCredential(other.credential("g-1"))); }),
              codes::kUserMismatch);
    // A failed attempt leaves the session with the user who had it.
    EXPECT_EQ(auth->currentUser()->uid(), user.uid());
}

TEST_F(AuthTest, ADisabledAccountIsSignedOutAndCannotSignInAgain)
{
    const User user = signIn("g-1");
    UserEvents state;
    state.follow(auth->authStateChanges());
    // The flag is set on the engine directly, not through Auth. The forced token request below is
    // where the client meets it, and it ends the session as a result.
    ASSERT_TRUE(engine->setDisabled(user.uid(), true));

    EXPECT_EQ(authErrorCode([&] { awaitTask(user.getIdToken(true)); }), codes::kUserDisabled);
    EXPECT_FALSE(auth->currentUser());
    EXPECT_EQ(state.events.back(), "none");
    EXPECT_EQ(authErrorCode([&] { signIn("g-1"); }), codes::kUserDisabled);

    engine->setDisabled(user.uid(), false);
    // Getting the old uid back shows that disabling kept the account and its identity.
    EXPECT_EQ(signIn("g-1").uid(), user.uid());
}

TEST_F(AuthTest, AnEmailOfAnotherAccountIsReportedWithThePendingCredential)
{
    signIn("g-1", "jana@example.com");
    awaitTask(auth->signOut());
    // Another subject with the same address in different case. The address counts as taken, and
    // the exception carries both the address as this credential spells it and the credential
    // itself, which a caller needs in order to link it later.
    const AuthCredential second = google.credential("g-2", "JANA@example.com");
    try {
        awaitTask(auth->signInWithCredential(second));
        FAIL() << "a second account with the same e-mail";
    } catch (const AuthException& e) {
        EXPECT_EQ(e.code(), codes::kAccountExistsWithDifferentCredential);
        EXPECT_EQ(e.email(), "JANA@example.com");
        EXPECT_EQ(e.credential(), second);
    }
}

TEST_F(AuthTest, LinkingAddsAProviderOnceAndOnlyToOneUser)
{
    const User jana = signIn("g-1", "jana@example.com");
    UserEvents changes, state;
    changes.follow(auth->userChanges());
    state.follow(auth->authStateChanges());

    const UserCredential linked = awaitTask(jana.linkWithCredential(other.credential("x-1")));
    EXPECT_EQ(linked.user.providerData().size(), 2);
    EXPECT_EQ(auth->currentUser()->providerData()[1].providerId, "example.com");
    // One event on following and one for the link. The stream of auth states below stays at one,
    // since the same user is still signed in.
    EXPECT_EQ(changes.events.size(), 2u);
    EXPECT_EQ(state.events.size(), 1u);
    // One identity per provider: google.com is linked already, so even the unused subject g-9 is
    // refused.
    EXPECT_EQ(authErrorCode([&] { awaitTask(auth->currentUser()->linkWithCredential(google.credential("g-9"))); }),
              codes::kProviderAlreadyLinked);

    awaitTask(auth->signOut());
    const User petr = signIn("g-2", "petr@example.com", "Petr");
    // x-1 still belongs to the first user, signed in or not, and cannot be taken over by a second
    // one.
    EXPECT_EQ(authErrorCode([&] { awaitTask(petr.linkWithCredential(other.credential("x-1"))); }),
              codes::kCredentialAlreadyInUse);
}

TEST_F(AuthTest, ProfileChangesReachUserChangesAndPersist)
{
    const User user = signIn("g-1");
    UserEvents state, changes;
    state.follow(auth->authStateChanges());
    changes.follow(auth->userChanges());

    awaitTask(user.updateDisplayName(QString("Jana N.")));
    awaitTask(auth->currentUser()->updatePhotoURL(QString("http://127.0.0.1:1/avatar.jpg")));
    EXPECT_EQ(auth->currentUser()->displayName(), "Jana N.");
    // The state on following plus two updates makes three, while the state stream sees no change
    // of user.
    EXPECT_EQ(changes.events.size(), 3u);
    EXPECT_EQ(state.events.size(), 1u);

    // An empty optional clears the photo. The checks that follow the reopening read stored values,
    // so they show that the removal was kept as well as the new name.
    awaitTask(auth->currentUser()->updatePhotoURL(std::nullopt));
    reopen();
    EXPECT_EQ(auth->currentUser()->displayName(), "Jana N.");
    EXPECT_FALSE(auth->currentUser()->photoURL());
    // The provider's own view of the user is kept apart.
    EXPECT_EQ(auth->currentUser()->providerData()[0].displayName, "Jana");
}

TEST_F(AuthTest, AnInjectedFailureReachesTheCallerOnce)
{
    engine->failNextCall(codes::kNetworkRequestFailed);
    EXPECT_EQ(authErrorCode([&] { signIn("g-1"); }), codes::kNetworkRequestFailed);
    EXPECT_FALSE(auth->currentUser());
    // The same sign-in now succeeds, and the empty code means nothing was thrown: the injected
    // failure was used up by the first call.
    EXPECT_EQ(authErrorCode([&] { signIn("g-1"); }), "");
}

TEST_F(AuthTest, AccountsAndSessionAreKeptOwnerOnly)
{
    // The sign-in gives both files something to hold before their permissions are checked.
    signIn("g-1");
    for (const char* file : {"auth", "auth/accounts.json", "auth/session.json"}) {
        EXPECT_TRUE(vrex::testing::onlyOwnerMayAccess(dir.filePath(file))) << file;
    }
}
