#include "platform/auth/embedded/EmbeddedAuthEngine.h"

#include "platform/auth/AuthException.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/Jwt.h"
#include "platform/crypto/SecureRandom.h"

#include <QJsonArray>

namespace vrex::auth {

namespace {

constexpr int kUidLength = 28;

QDateTime now()
{
    return clock::Clock::current().now().toUTC();
}

AuthException failure(const char* code, const QString& message)
{
    return AuthException(QString::fromLatin1(code), message);
}

std::optional<QString> claimText(const QJsonObject& claims, const char* key)
{
    const QJsonValue v = claims.value(QLatin1String(key));
    if (!v.isString() || v.toString().isEmpty()) return std::nullopt;
    return v.toString();
}

void putOptional(QJsonObject& claims, const char* key, const std::optional<QString>& value)
{
    if (value) claims.insert(QLatin1String(key), *value);
}

}  // namespace

std::unique_ptr<EmbeddedAuthEngine> EmbeddedAuthEngine::open(EmbeddedAuthOptions options, QString* error)
{
    std::unique_ptr<EmbeddedAuthEngine> engine(new EmbeddedAuthEngine(std::move(options)));
    if (!engine->store_.load(error)) return nullptr;
    return engine;
}

EmbeddedAuthEngine::EmbeddedAuthEngine(EmbeddedAuthOptions options)
    : options_(std::move(options)), store_(options_.folder)
{
}

std::optional<UserRecord> EmbeddedAuthEngine::restoreSession()
{
    const auto& session = store_.session();
    if (!session) return std::nullopt;
    const AccountStore::Account* account = store_.find(session->uid);
    if (!account || account->disabled) {
        store_.setSession(std::nullopt);
        return std::nullopt;
    }
    return account->record;
}

void EmbeddedAuthEngine::failNextCall(const QString& code)
{
    injectedFailure_ = code;
}

void EmbeddedAuthEngine::throwInjectedFailure()
{
    if (auto code = std::exchange(injectedFailure_, std::nullopt)) {
        throw AuthException(*code, QStringLiteral("An injected failure."));
    }
}

EmbeddedAuthEngine::ProviderIdentity EmbeddedAuthEngine::verifyCredential(const AuthCredential& credential) const
{
    const auto trusted = std::find_if(options_.providers.begin(), options_.providers.end(),
                                      [&](const TrustedProvider& p) { return p.providerId == credential.providerId; });
    if (trusted == options_.providers.end()) {
        throw failure(codes::kOperationNotAllowed,
                      QStringLiteral("Sign-in with %1 is not available on this system.").arg(credential.providerId));
    }
    if (credential.idToken.isEmpty()) {
        throw failure(codes::kInvalidCredential, QStringLiteral("The credential carries no ID token."));
    }
    const crypto::JwtVerdict verdict =
        crypto::verifyJwt(credential.idToken, trusted->key, crypto::JwtCheck{trusted->issuer, trusted->audience, now()});
    if (!verdict.ok()) {
        throw failure(codes::kInvalidCredential,
                      QStringLiteral("The supplied credential is malformed or has expired (%1).").arg(verdict.failure));
    }
    const QJsonObject& claims = *verdict.claims;
    const auto subject = claimText(claims, "sub");
    if (!subject) throw failure(codes::kInvalidCredential, QStringLiteral("The credential names no user."));
    return ProviderIdentity{trusted->providerId, *subject, claimText(claims, "email"),
                            claims.value(QStringLiteral("email_verified")).toBool(), claimText(claims, "name"),
                            claimText(claims, "picture")};
}

const AccountStore::Account& EmbeddedAuthEngine::sessionAccount(const QString& uid) const
{
    const auto& session = store_.session();
    if (!session || session->uid != uid) {
        throw failure(codes::kUserTokenExpired,
                      QStringLiteral("The user's credential is no longer valid. The user must sign in again."));
    }
    const AccountStore::Account* account = store_.find(uid);
    if (!account) throw failure(codes::kUserNotFound, QStringLiteral("There is no user with this id."));
    if (account->disabled) throw failure(codes::kUserDisabled, QStringLiteral("The user account has been disabled."));
    return *account;
}

void EmbeddedAuthEngine::save(const AccountStore::Account& account)
{
    if (!store_.put(account)) throw failure(codes::kInternalError, QStringLiteral("The account could not be saved."));
}

void EmbeddedAuthEngine::startSession(const QString& uid)
{
    token_.reset();
    if (!store_.setSession(AccountStore::Session{uid, now()})) {
        throw failure(codes::kInternalError, QStringLiteral("The session could not be saved."));
    }
}

QCoro::Task<SignInResult> EmbeddedAuthEngine::signInWithCredential(AuthCredential credential)
{
    throwInjectedFailure();
    const ProviderIdentity identity = verifyCredential(credential);
    const QDateTime time = now();

    if (const AccountStore::Account* existing = store_.findByProvider(identity.providerId, identity.uid)) {
        if (existing->disabled) {
            throw failure(codes::kUserDisabled, QStringLiteral("The user account has been disabled."));
        }
        AccountStore::Account account = *existing;
        // The provider's view of the user follows the provider; the account's own profile is the
        // user's and changes only through profile updates.
        for (UserInfo& info : account.record.providerData) {
            if (info.providerId == identity.providerId) {
                info.email = identity.email;
                info.displayName = identity.displayName;
                info.photoURL = identity.photoURL;
            }
        }
        account.record.metadata.lastSignInTime = time;
        save(account);
        startSession(account.record.uid);
        co_return SignInResult{account.record, false, identity.providerId};
    }

    if (identity.email && store_.findByEmail(*identity.email)) {
        throw AuthException(QString::fromLatin1(codes::kAccountExistsWithDifferentCredential),
                            QStringLiteral("An account already exists with the same e-mail address but a different "
                                           "sign-in method."),
                            identity.email, credential);
    }

    AccountStore::Account account;
    UserRecord& r = account.record;
    r.uid = crypto::randomString(kUidLength, crypto::kAlphanumeric);
    r.email = identity.email;
    r.emailVerified = identity.email.has_value() && identity.emailVerified;
    r.displayName = identity.displayName;
    r.photoURL = identity.photoURL;
    r.metadata = UserMetadata{time, time};
    r.providerData = {UserInfo{identity.providerId, identity.uid, identity.email, identity.displayName, identity.photoURL}};
    save(account);
    startSession(r.uid);
    co_return SignInResult{r, true, identity.providerId};
}

QCoro::Task<SignInResult> EmbeddedAuthEngine::signInWithProvider(OAuthProvider provider)
{
    throwInjectedFailure();
    throw failure(codes::kOperationNotAllowed,
                  QStringLiteral("Sign-in with %1 is not available on this system.").arg(provider.providerId));
    co_return SignInResult{};
}

QCoro::Task<> EmbeddedAuthEngine::signOut()
{
    throwInjectedFailure();
    token_.reset();
    if (!store_.setSession(std::nullopt)) {
        throw failure(codes::kInternalError, QStringLiteral("The session could not be ended."));
    }
    co_return;
}

QCoro::Task<SignInResult> EmbeddedAuthEngine::reauthenticate(QString uid, AuthCredential credential)
{
    throwInjectedFailure();
    AccountStore::Account account = sessionAccount(uid);
    const ProviderIdentity identity = verifyCredential(credential);
    const bool sameUser = std::any_of(account.record.providerData.begin(), account.record.providerData.end(),
                                      [&](const UserInfo& info) {
                                          return info.providerId == identity.providerId && info.uid == identity.uid;
                                      });
    if (!sameUser) {
        throw failure(codes::kUserMismatch,
                      QStringLiteral("The supplied credential does not correspond to the signed-in user."));
    }
    account.record.metadata.lastSignInTime = now();
    save(account);
    startSession(uid);
    co_return SignInResult{account.record, false, identity.providerId};
}

QCoro::Task<SignInResult> EmbeddedAuthEngine::link(QString uid, AuthCredential credential)
{
    throwInjectedFailure();
    AccountStore::Account account = sessionAccount(uid);
    const ProviderIdentity identity = verifyCredential(credential);
    for (const UserInfo& info : account.record.providerData) {
        if (info.providerId == identity.providerId) {
            throw failure(codes::kProviderAlreadyLinked, QStringLiteral("This provider is already linked to the user."));
        }
    }
    if (store_.findByProvider(identity.providerId, identity.uid)) {
        throw AuthException(QString::fromLatin1(codes::kCredentialAlreadyInUse),
                            QStringLiteral("This credential is already associated with a different user account."),
                            identity.email, credential);
    }
    account.record.providerData.append(
        UserInfo{identity.providerId, identity.uid, identity.email, identity.displayName, identity.photoURL});
    save(account);
    co_return SignInResult{account.record, false, identity.providerId};
}

QCoro::Task<SignInResult> EmbeddedAuthEngine::linkWithProvider(QString uid, OAuthProvider provider)
{
    throwInjectedFailure();
    sessionAccount(uid);
    throw failure(codes::kOperationNotAllowed,
                  QStringLiteral("Sign-in with %1 is not available on this system.").arg(provider.providerId));
    co_return SignInResult{};
}

QCoro::Task<UserRecord> EmbeddedAuthEngine::reload(QString uid)
{
    throwInjectedFailure();
    co_return sessionAccount(uid).record;
}

QCoro::Task<UserRecord> EmbeddedAuthEngine::updateProfile(QString uid, ProfileUpdate update)
{
    throwInjectedFailure();
    AccountStore::Account account = sessionAccount(uid);
    if (update.setDisplayName) account.record.displayName = update.displayName;
    if (update.setPhotoURL) account.record.photoURL = update.photoURL;
    save(account);
    co_return account.record;
}

QCoro::Task<> EmbeddedAuthEngine::deleteUser(QString uid)
{
    throwInjectedFailure();
    sessionAccount(uid);
    const QDateTime authTime = store_.session()->authTime;
    if (authTime.secsTo(now()) > options_.recentLoginWindow.count()) {
        throw failure(codes::kRequiresRecentLogin,
                      QStringLiteral("This operation is sensitive and requires recent authentication. Sign in "
                                     "again before retrying this request."));
    }
    if (!store_.remove(uid)) throw failure(codes::kInternalError, QStringLiteral("The account could not be deleted."));
    token_.reset();
    store_.setSession(std::nullopt);
    co_return;
}

QCoro::Task<IdToken> EmbeddedAuthEngine::idToken(QString uid, bool forceRefresh)
{
    throwInjectedFailure();
    const AccountStore::Account& account = sessionAccount(uid);
    const bool fresh = token_ && now().secsTo(token_->expirationTime) > options_.idTokenRefreshMargin.count();
    if (forceRefresh || !fresh) token_ = mint(account);
    // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
    co_return IdToken(*token_);
}

IdToken EmbeddedAuthEngine::mint(const AccountStore::Account& account) const
{
    const UserRecord& r = account.record;
    const QDateTime issued = now();
    const QDateTime expires = issued.addSecs(options_.idTokenLifetime.count());
    const QDateTime authTime = store_.session()->authTime;
    const QString provider = r.providerData.isEmpty() ? QString() : r.providerData.first().providerId;

    QJsonObject identities;
    for (const UserInfo& info : r.providerData) identities.insert(info.providerId, QJsonArray{info.uid});
    QJsonObject claims{{QStringLiteral("iss"), tokenIssuer()},
                       {QStringLiteral("aud"), options_.projectId},
                       {QStringLiteral("sub"), r.uid},
                       {QStringLiteral("user_id"), r.uid},
                       {QStringLiteral("iat"), crypto::jwtTime(issued)},
                       {QStringLiteral("exp"), crypto::jwtTime(expires)},
                       {QStringLiteral("auth_time"), crypto::jwtTime(authTime)},
                       {QStringLiteral("email_verified"), r.emailVerified},
                       {QStringLiteral("firebase"), QJsonObject{{QStringLiteral("sign_in_provider"), provider},
                                                                {QStringLiteral("identities"), identities}}}};
    putOptional(claims, "email", r.email);
    putOptional(claims, "name", r.displayName);
    putOptional(claims, "picture", r.photoURL);
    return IdToken{crypto::signJwt(claims, options_.tokenKey), issued, expires, authTime, provider, claims};
}

QCoro::Task<> EmbeddedAuthEngine::revokeTokenWithAuthorizationCode(QString)
{
    throwInjectedFailure();
    throw failure(codes::kOperationNotAllowed, QStringLiteral("Apple sign-in is not available on this system."));
    co_return;
}

std::optional<UserRecord> EmbeddedAuthEngine::user(const QString& uid) const
{
    const AccountStore::Account* account = store_.find(uid);
    if (!account) return std::nullopt;
    return account->record;
}

bool EmbeddedAuthEngine::setDisabled(const QString& uid, bool disabled)
{
    const AccountStore::Account* existing = store_.find(uid);
    if (!existing) return false;
    AccountStore::Account account = *existing;
    account.disabled = disabled;
    return store_.put(account);
}

std::optional<QJsonObject> EmbeddedAuthEngine::verifyIdToken(const QString& token) const
{
    const crypto::JwtVerdict verdict =
        crypto::verifyJwt(token, options_.tokenKey, crypto::JwtCheck{tokenIssuer(), options_.projectId, now()});
    if (!verdict.ok()) return std::nullopt;
    // A token of a deleted or disabled account proves nothing any more.
    const AccountStore::Account* account = store_.find(verdict.claims->value(QStringLiteral("sub")).toString());
    if (!account || account->disabled) return std::nullopt;
    return verdict.claims;
}

QString EmbeddedAuthEngine::tokenIssuer() const
{
    return QStringLiteral("vrex-embedded-auth/") + options_.projectId;
}

}  // namespace vrex::auth
