#include "features/accounts/data/AuthRepositoryImpl.h"

#include "core/analytics/Analytics.h"
#include "core/constants/AppVersion.h"
#include "core/diagnostics/CrashReporter.h"
#include "core/network/ChaosMonkey.h"
#include "core/network/WriteSoon.h"
#include "core/network/presence/PresenceService.h"
#include "core/push/PushService.h"
#include "core/utils/ErrorText.h"
#include "features/accounts/data/AuthErrorMapping.h"
#include "features/accounts/data/BestDisplayName.h"
#include "features/accounts/data/MacGoogleAuth.h"
#include "platform/clock/Clock.h"
#include "platform/text/DirectionControls.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAccountsAuth, "vrex.accounts.auth", QtWarningMsg)

namespace vrex {

using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;

struct AuthRepositoryImpl::Core {
    // The sign-in client, while it lives: a sign-in or sign-out may go on after the app that
    // started it has closed (a browser still out, a write still waiting).
    std::weak_ptr<auth::Auth> auth;
    firestore::Firestore db;
    GoogleCredentialSource google;

    // The client, or AuthUnknownFailure once it is gone.
    auth::Auth& client() const
    {
        const std::shared_ptr<auth::Auth> live = auth.lock();
        if (!live) throw AuthUnknownFailure(QStringLiteral("The sign-in service has closed"));
        return *live;
    }
};

namespace {

using AuthRepositoryCore = std::shared_ptr<const AuthRepositoryImpl::Core>;

QString authRepoAppleUnavailableDetail()
{
    return QString::fromLatin1(auth::AppleAuthProvider::kProviderId) + QStringLiteral(": not available on this desktop");
}

// The version and platform of this build, written with every sign-in.
ValueMap authRepoClientInfo()
{
    return ValueMap{{QStringLiteral("appVersion"), QString::fromLatin1(kAppVersion)},
                    {QStringLiteral("appPlatform"), QString::fromLatin1(kAppPlatform)}};
}

Value authRepoCreatedAt(const auth::User& user)
{
    const std::optional<QDateTime>& created = user.metadata().creationTime;
    return firestore::Timestamp::fromDateTime(created && created->isValid() ? *created : clock::Clock::current().now());
}

bool authRepoIsBlankText(const Value& value)
{
    const QString* text = value.getIf<QString>();
    return !text || text->trimmed().isEmpty();
}

// userCounters/{uid} is made once, at the first sign-in; the wall and route counts in an existing
// one are never touched.
QCoro::Task<> authRepoEnsureCounters(firestore::Firestore db, QString uid)
{
    const firestore::DocumentReference counters = db.collection(QStringLiteral("userCounters")).doc(uid);
    const firestore::DocumentSnapshot snapshot = co_await counters.get();
    if (snapshot.exists()) co_return;
    const ValueMap fresh{{QStringLiteral("wallsCount"), 0},
                         {QStringLiteral("wallsWeekStart"), FieldValue::serverTimestamp()},
                         {QStringLiteral("routesCount"), 0},
                         {QStringLiteral("routesDayStart"), FieldValue::serverTimestamp()}};
    co_await writeSoon(counters.set(fresh));
}

// The address is private: it goes to the owner's account record (users/{uid}/private/account),
// never into the profile others read. Written only when the sign-in profile has a different one.
QCoro::Task<> authRepoEnsureAccountRecord(firestore::DocumentReference profile, QString email)
{
    if (email.isEmpty()) co_return;
    const firestore::DocumentReference record =
        profile.collection(QStringLiteral("private")).doc(QStringLiteral("account"));
    std::optional<firestore::DocumentSnapshot> snapshot;
    try {
        snapshot = co_await record.get();
    } catch (...) {
        // Unreadable now: writing the address again is harmless.
    }
    if (snapshot && snapshot->exists() && snapshot->data().value(QStringLiteral("email")) == Value(email)) co_return;
    const ValueMap fields{{QStringLiteral("email"), email}};
    co_await writeSoon(record.set(fields));
}

// Brings users/{uid} up to date with the sign-in profile in one merge: every field for a new
// user; for a returning one the login time and client, and only what is missing or poorer.
QCoro::Task<> authRepoEnsureUserDocument(firestore::Firestore db, auth::User user)
{
    const firestore::DocumentReference profile = db.collection(QStringLiteral("users")).doc(user.uid());
    std::optional<firestore::DocumentSnapshot> snapshot;
    try {
        firestore::GetOptions fromServer;
        fromServer.source = firestore::Source::Server;
        snapshot = co_await profile.get(fromServer);
    } catch (...) {
        // Offline or refused: the local copy (or the server, should it answer now) will do.
    }
    if (!snapshot) snapshot = co_await profile.get();

    // The provider's name is outside input: no direction control turns it around.
    const QString best = text::withoutDirectionControls(bestDisplayName(user));
    const QString email = user.email().value_or(QString());
    const ValueMap stored = snapshot->exists() ? snapshot->data() : ValueMap();
    ValueMap write;
    if (stored.isEmpty()) {
        write.insert(QStringLiteral("uid"), user.uid());
        write.insert(QStringLiteral("displayName"), best);
        write.insert(QStringLiteral("photoUrl"), user.photoURL() ? Value(*user.photoURL()) : Value());
        write.insert(QStringLiteral("createdAt"), authRepoCreatedAt(user));
        write.insert(QStringLiteral("lastLoginAt"), FieldValue::serverTimestamp());
    } else {
        write.insert(QStringLiteral("lastLoginAt"), FieldValue::serverTimestamp());
        if (stored.value(QStringLiteral("uid")).isNull()) write.insert(QStringLiteral("uid"), user.uid());
        if (stored.value(QStringLiteral("createdAt")).isNull())
            write.insert(QStringLiteral("createdAt"), authRepoCreatedAt(user));
        const Value& storedName = stored.value(QStringLiteral("displayName"));
        const bool poorName = authRepoIsBlankText(storedName) ||
                              storedName == Value(QString::fromLatin1(kFallbackDisplayName));
        if (poorName && best != QLatin1String(kFallbackDisplayName)) write.insert(QStringLiteral("displayName"), best);
        const std::optional<QString>& photo = user.photoURL();
        if (authRepoIsBlankText(stored.value(QStringLiteral("photoUrl"))) && photo && !photo->trimmed().isEmpty())
            write.insert(QStringLiteral("photoUrl"), *photo);
    }
    for (const auto& [key, value] : authRepoClientInfo()) write.insert(key, value);

    // A database out of reach must not hold the sign-in up: after a short wait the writes go on
    // in the background.
    co_await writeSoon(profile.set(write, firestore::SetOptions::merge()));
    co_await authRepoEnsureAccountRecord(profile, email);
    co_await authRepoEnsureCounters(db, user.uid());
}

// Links the credential of the other provider that failed to sign in before. A refusal by the
// service leaves the user signed in without it.
QCoro::Task<> authRepoLinkPending(auth::User user, std::optional<auth::AuthCredential> credential)
{
    if (!credential) co_return;
    std::optional<QString> refusedCode;
    try {
        co_await user.linkWithCredential(*credential);
    } catch (const auth::AuthException& e) {
        refusedCode = e.code();
    }
    if (refusedCode) qCWarning(lcAccountsAuth).noquote() << "Pending credential link skipped:" << *refusedCode;
}

QCoro::Task<std::optional<auth::AuthCredential>> authRepoGoogleCredential(AuthRepositoryCore core)
{
    if (core->google) co_return co_await core->google();
    co_return co_await MacGoogleAuth::credential();
}

QCoro::Task<std::optional<AppUser>> authRepoSignIn(AuthRepositoryCore core, AuthProviderKind kind,
                                                   std::optional<auth::AuthCredential> pendingCredential)
{
    CrashReporter::instance().noteSignInAttempt();
    // Apple's own flow needs the system's Apple sign-in, which this desktop does not have.
    if (kind == AuthProviderKind::apple) throw AuthProviderUnavailableFailure(authRepoAppleUnavailableDetail());

    std::optional<auth::UserCredential> signedIn;
    std::exception_ptr failure;
    try {
        const std::optional<auth::AuthCredential> credential = co_await authRepoGoogleCredential(core);
        if (!credential) co_return std::nullopt;
        signedIn = co_await core->client().signInWithCredential(*credential);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::exception_ptr mapped = mapSignInError(failure, kind);
        if (!mapped) co_return std::nullopt;
        std::rethrow_exception(mapped);
    }

    co_await authRepoLinkPending(signedIn->user, pendingCredential);

    const auth::User user = core->client().currentUser().value_or(signedIn->user);
    std::exception_ptr bootstrapFailure;
    try {
        co_await authRepoEnsureUserDocument(core->db, user);
    } catch (...) {
        bootstrapFailure = std::current_exception();
    }
    if (bootstrapFailure)
        qCWarning(lcAccountsAuth).noquote() << "User document bootstrap deferred:" << errorText(bootstrapFailure);

    EventDetails details;
    details.key = nameOf(kind);
    Analytics::instance().track(QStringLiteral("sign_in"), details);

    co_return AuthRepositoryImpl::toAppUser(core->client().currentUser().value_or(signedIn->user));
}

QCoro::Task<bool> authRepoLink(AuthRepositoryCore core, AuthProviderKind kind)
{
    const std::optional<auth::User> user = core->client().currentUser();
    if (!user) throw AuthUnknownFailure(QStringLiteral("Not signed in"));
    if (kind == AuthProviderKind::apple) throw AuthProviderUnavailableFailure(authRepoAppleUnavailableDetail());

    std::exception_ptr failure;
    try {
        const std::optional<auth::AuthCredential> credential = co_await authRepoGoogleCredential(core);
        if (!credential) co_return false;
        co_await user->linkWithCredential(*credential);
        // The provider list shows the new provider only once the user is read again.
        const std::optional<auth::User> linked = core->client().currentUser();
        if (linked) co_await linked->reload();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::exception_ptr mapped = mapSignInError(failure, kind);
        if (!mapped) co_return false;
        std::rethrow_exception(mapped);
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> authRepoReauthenticate(AuthRepositoryCore core, bool appleLinked)
{
    const std::optional<auth::User> user = core->client().currentUser();
    if (!user) throw AuthUnknownFailure(QStringLiteral("Not signed in"));
    // Google for everybody: Apple cannot prove anything on this desktop.
    const std::optional<auth::AuthCredential> credential = co_await authRepoGoogleCredential(core);
    if (!credential) throw AuthUnknownFailure(QStringLiteral("Re-authentication cancelled"));
    std::optional<auth::AuthException> refused;
    try {
        co_await user->reauthenticateWithCredential(*credential);
    } catch (const auth::AuthException& e) {
        refused = e;
    }
    if (refused)
        std::rethrow_exception(mapFirebaseError(*refused, appleLinked ? AuthProviderKind::apple : AuthProviderKind::google));
    co_return std::nullopt;
}

QCoro::Task<> authRepoSignOut(AuthRepositoryCore core)
{
    // The user's presence goes offline while the user may still write it; a failure there must not
    // keep anyone signed in.
    std::exception_ptr presenceFailure;
    try {
        co_await PresenceService::instance().beforeSignOut();
    } catch (...) {
        presenceFailure = std::current_exception();
    }
    if (presenceFailure)
        qCWarning(lcAccountsAuth).noquote() << "Presence not marked offline before sign-out:"
                                            << errorTypeName(presenceFailure);

    co_await CrashReporter::instance().markSignedOut();
    if (const std::optional<auth::User> user = core->client().currentUser()) co_await PushService::unregister(user->uid());
    co_await core->client().signOut();
}

}  // namespace

AuthRepositoryImpl::AuthRepositoryImpl(auth::Auth& auth, firestore::Firestore db, GoogleCredentialSource google)
    : core_(std::make_shared<const Core>(Core{auth.lifetime(), std::move(db), std::move(google)}))
{
}

AppUser AuthRepositoryImpl::toAppUser(const auth::User& user)
{
    AppUser appUser;
    appUser.uid = user.uid();
    appUser.email = user.email().value_or(QString());
    appUser.displayName = bestDisplayName(user);
    appUser.photoUrl = user.photoURL();
    const std::optional<QDateTime>& created = user.metadata().creationTime;
    appUser.createdAt = created && created->isValid() ? created->toUTC() : QDateTime::fromMSecsSinceEpoch(0);
    return appUser;
}

auth::OAuthProvider AuthRepositoryImpl::appleProvider()
{
    auth::OAuthProvider provider = auth::AppleAuthProvider::provider();
    provider.addScope(QStringLiteral("email"));
    provider.addScope(QStringLiteral("name"));
    return provider;
}

Stream<std::optional<AppUser>> AuthRepositoryImpl::authStateChanges()
{
    return core_->client().userChanges()
        .map([](const std::optional<auth::User>& user) -> std::optional<AppUser> {
            if (!user) return std::nullopt;
            return toAppUser(*user);
        })
        .distinct();
}

QCoro::Task<std::optional<AppUser>> AuthRepositoryImpl::signIn(AuthProviderKind kind,
                                                               std::optional<auth::AuthCredential> pendingCredential)
{
    std::function<QCoro::Task<std::optional<AppUser>>()> operation = [core = core_, kind, pendingCredential] {
        return authRepoSignIn(core, kind, pendingCredential);
    };
    return ChaosMonkey::instance().guardFuture<std::optional<AppUser>>(std::move(operation));
}

std::set<AuthProviderKind> AuthRepositoryImpl::linkedProviders() const
{
    std::set<AuthProviderKind> kinds;
    const std::optional<auth::User> user = core_->client().currentUser();
    if (!user) return kinds;
    for (const auth::UserInfo& info : user->providerData()) {
        if (const auto kind = authProviderKindFromId(info.providerId)) kinds.insert(*kind);
    }
    return kinds;
}

QCoro::Task<bool> AuthRepositoryImpl::link(AuthProviderKind kind) { return authRepoLink(core_, kind); }

QCoro::Task<std::optional<QString>> AuthRepositoryImpl::reauthenticate()
{
    return authRepoReauthenticate(core_, linkedProviders().contains(AuthProviderKind::apple));
}

QCoro::Task<> AuthRepositoryImpl::revokeAppleToken(QString authorizationCode)
{
    auto core = core_;
    try {
        co_await core->client().revokeTokenWithAuthorizationCode(authorizationCode);
    } catch (...) {
        // Deleting the account goes on whether or not the token could be revoked.
    }
}

QCoro::Task<> AuthRepositoryImpl::signOut()
{
    std::function<QCoro::Task<>()> operation = [core = core_] { return authRepoSignOut(core); };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

}  // namespace vrex
