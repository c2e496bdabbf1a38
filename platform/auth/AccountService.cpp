/*
 * Turns provider ID tokens into accounts, and accounts into ID tokens of the service's own. A
 * credential is first reduced to a verified provider identity; sign-in, reauthentication and
 * linking then match that identity against the stored accounts. Accounts travel as copies, so a
 * change takes effect only once the store reports it stored, and a conflict reported at that
 * moment settles a race with another writer. No session is kept here: callers bring the uid and
 * the time of the last authentication.
 */
#include "platform/auth/AccountService.h"

#include "platform/auth/AuthException.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/Jwt.h"
#include "platform/crypto/SecureRandom.h"

#include <QJsonArray>

namespace vrex::auth {

namespace {

constexpr int kAccountUidLength = 28;

// Token checks, sign-in stamps and the recent-login window read the time here, from the app's
// clock and in UTC, so they can be compared with one another.
QDateTime accountServiceNow()
{
    return clock::Clock::current().now().toUTC();
}

AuthException accountFailure(const char* code, const QString& message)
{
    return AuthException(QString::fromLatin1(code), message);
}

// An absent claim, a claim of another JSON type and an empty string all count as missing, so
// callers have a single case to test.
std::optional<QString> accountClaimText(const QJsonObject& claims, const char* key)
{
    const QJsonValue v = claims.value(QLatin1String(key));
    if (!v.isString() || v.toString().isEmpty()) return std::nullopt;
    return v.toString();
}

// Leaves the key out instead of writing null, so a reader of the token finds either a text or no
// claim.
void putOptionalClaim(QJsonObject& claims, const char* key, const std::optional<QString>& value)
{
    if (value) claims.insert(QLatin1String(key), *value);
}

// The exception carries the address and the refused credential, so whoever catches it can sign in
// another way and hand the same credential to link.
AuthException accountExistsWithDifferentCredential(const std::optional<QString>& email, const AuthCredential& credential)
{
    return AuthException(QString::fromLatin1(codes::kAccountExistsWithDifferentCredential),
                         QStringLiteral("An account already exists with the same e-mail address but a different "
                                        "sign-in method."),
                         email, credential);
}

// Both parts must match, because a uid means something only within its provider: uid "42" at two
// providers is two identities.
bool holdsIdentity(const AccountStore::Account& account, const AccountService::ProviderIdentity& identity)
{
    return std::any_of(account.record.providerData.begin(), account.record.providerData.end(), [&](const UserInfo& info) {
        return info.providerId == identity.providerId && info.uid == identity.uid;
    });
}

}  // namespace

AccountService::AccountService(AccountServiceOptions options, std::shared_ptr<AccountStore> store)
    : options_(std::move(options)), store_(std::move(store))
{
}

// Builds the identity from the verified claims; the credential itself contributes only its
// provider id, which selects the settings, and its ID token. Does not touch the store.
AccountService::ProviderIdentity AccountService::verifyCredential(const AuthCredential& credential) const
{
    const auto trusted = std::find_if(options_.providers.begin(), options_.providers.end(),
                                      [&](const TrustedProvider& p) { return p.providerId == credential.providerId; });
    if (trusted == options_.providers.end()) {
        throw accountFailure(codes::kOperationNotAllowed,
                             QStringLiteral("Sign-in with %1 is not available on this system.").arg(credential.providerId));
    }
    if (credential.idToken.isEmpty()) {
        throw accountFailure(codes::kInvalidCredential, QStringLiteral("The credential carries no ID token."));
    }
    // The token is tested with the settings of the provider the credential names, so one signed
    // with a different key does not pass.
    const crypto::JwtVerdict verdict = crypto::verifyJwt(
        credential.idToken, trusted->key, crypto::JwtCheck{trusted->issuer, trusted->audience, accountServiceNow()});
    if (!verdict.ok()) {
        throw accountFailure(codes::kInvalidCredential,
                             QStringLiteral("The supplied credential is malformed or has expired (%1).").arg(verdict.failure));
    }
    const QJsonObject& claims = *verdict.claims;
    // The subject becomes the identity's uid, the key of the later lookups, so a token without one
    // is refused even when its signature holds.
    const auto subject = accountClaimText(claims, "sub");
    if (!subject) throw accountFailure(codes::kInvalidCredential, QStringLiteral("The credential names no user."));
    // toBool gives false for an absent or non-boolean claim, so the text "true" counts as
    // unverified.
    return ProviderIdentity{trusted->providerId, *subject, accountClaimText(claims, "email"),
                            claims.value(QStringLiteral("email_verified")).toBool(), accountClaimText(claims, "name"),
                            accountClaimText(claims, "picture")};
}

// Reports a conflict just like a failed write. signIn and link have to tell the two apart and
// therefore call put themselves.
void AccountService::save(const AccountStore::Account& account)
{
    if (store_->put(account) != AccountStore::PutResult::stored) {
        throw accountFailure(codes::kInternalError, QStringLiteral("The account could not be saved."));
    }
}

// Each path of signIn that finds the identity already stored ends here, so the disabled check
// stands before the write for all of them.
SignInResult AccountService::signInExisting(AccountStore::Account account, const ProviderIdentity& identity)
{
    if (account.disabled) throw accountFailure(codes::kUserDisabled, QStringLiteral("The user account has been disabled."));
    // The provider's view of the user follows the provider; the account's own profile is the
    // user's and changes only through profile updates.
    for (UserInfo& info : account.record.providerData) {
        // The provider id is enough to find the entry, since link refuses a second identity of the
        // same provider.
        if (info.providerId == identity.providerId) {
            info.email = identity.email;
            info.displayName = identity.displayName;
            info.photoURL = identity.photoURL;
        }
    }
    account.record.metadata.lastSignInTime = accountServiceNow();
    save(account);
    return SignInResult{account.record, false, identity.providerId};
}

// Looks for the identity first, then for its e-mail address, and creates an account only when
// neither is held. The two looks merely choose the likely path; the result of put has the last
// word.
SignInResult AccountService::signIn(const AuthCredential& credential)
{
    const ProviderIdentity identity = verifyCredential(credential);
    if (auto existing = store_->findByProvider(identity.providerId, identity.uid)) {
        return signInExisting(std::move(*existing), identity);
    }
    // A matching address alone does not join accounts. If an account made through provider A holds
    // the address, a first sign-in through B with that address throws and writes nothing. An
    // identity without an address skips this look.
    if (identity.email) {
        if (auto byEmail = store_->findByEmail(*identity.email)) {
            // Another server may have made the identity's account between the two looks.
            if (holdsIdentity(*byEmail, identity)) return signInExisting(std::move(*byEmail), identity);
            throw accountExistsWithDifferentCredential(identity.email, credential);
        }
    }

    const QDateTime time = accountServiceNow();
    AccountStore::Account account;
    UserRecord& r = account.record;
    // The uid is drawn at random, not taken from the provider, so it stays the same when further
    // providers are linked.
    r.uid = crypto::randomString(kAccountUidLength, crypto::kAlphanumeric);
    r.email = identity.email;
    // The flag needs an address to refer to: claims with email_verified true but no email give
    // false.
    r.emailVerified = identity.email.has_value() && identity.emailVerified;
    r.displayName = identity.displayName;
    r.photoURL = identity.photoURL;
    r.metadata = UserMetadata{time, time};
    r.providerData = {UserInfo{identity.providerId, identity.uid, identity.email, identity.displayName, identity.photoURL}};
    switch (store_->put(account)) {
    case AccountStore::PutResult::stored:
        return SignInResult{r, true, identity.providerId};
    case AccountStore::PutResult::conflict:
        // Another sign-in created the account between our look and our write.
        if (auto raced = store_->findByProvider(identity.providerId, identity.uid)) {
            return signInExisting(std::move(*raced), identity);
        }
        // The identity is still not found, which leaves the e-mail address as the cause of the
        // conflict.
        throw accountExistsWithDifferentCredential(identity.email, credential);
    case AccountStore::PutResult::failed:
        break;
    }
    throw accountFailure(codes::kInternalError, QStringLiteral("The account could not be saved."));
}

// Returns a copy, so edits to it reach the store only through put.
AccountStore::Account AccountService::activeAccount(const QString& uid) const
{
    auto account = store_->find(uid);
    if (!account) throw accountFailure(codes::kUserNotFound, QStringLiteral("There is no user with this id."));
    if (account->disabled) throw accountFailure(codes::kUserDisabled, QStringLiteral("The user account has been disabled."));
    return std::move(*account);
}

// Unlike a sign-in, this cannot create an account and leaves the stored provider details as they
// are; only the last sign-in time is renewed.
SignInResult AccountService::reauthenticate(const QString& uid, const AuthCredential& credential)
{
    AccountStore::Account account = activeAccount(uid);
    const ProviderIdentity identity = verifyCredential(credential);
    if (!holdsIdentity(account, identity)) {
        throw accountFailure(codes::kUserMismatch,
                             QStringLiteral("The supplied credential does not correspond to the signed-in user."));
    }
    account.record.metadata.lastSignInTime = accountServiceNow();
    save(account);
    return SignInResult{account.record, false, identity.providerId};
}

// Appends the identity to the account's provider list. The account's own address, name and photo
// stay untouched, even where they are empty and the provider has a value.
SignInResult AccountService::link(const QString& uid, const AuthCredential& credential)
{
    AccountStore::Account account = activeAccount(uid);
    const ProviderIdentity identity = verifyCredential(credential);
    for (const UserInfo& info : account.record.providerData) {
        if (info.providerId == identity.providerId) {
            throw accountFailure(codes::kProviderAlreadyLinked, QStringLiteral("This provider is already linked to the user."));
        }
    }
    const auto alreadyInUse = [&] {
        return AuthException(QString::fromLatin1(codes::kCredentialAlreadyInUse),
                             QStringLiteral("This credential is already associated with a different user account."),
                             identity.email, credential);
    };
    // Any account found here is a different one, because the loop above has already thrown if this
    // account holds the provider. The look gives an early answer; the conflict case below covers
    // an identity taken between look and write.
    if (store_->findByProvider(identity.providerId, identity.uid)) throw alreadyInUse();
    account.record.providerData.append(
        UserInfo{identity.providerId, identity.uid, identity.email, identity.displayName, identity.photoURL});
    switch (store_->put(account)) {
    case AccountStore::PutResult::stored:
        return SignInResult{account.record, false, identity.providerId};
    case AccountStore::PutResult::conflict:
        throw alreadyInUse();  // linked to another account in the meantime
    case AccountStore::PutResult::failed:
        break;
    }
    throw accountFailure(codes::kInternalError, QStringLiteral("The account could not be saved."));
}

// The flags decide, not the values: with setDisplayName false the name stays whatever displayName
// holds, and with it true the value is taken as it is, even when empty.
UserRecord AccountService::updateProfile(const QString& uid, const ProfileUpdate& update)
{
    AccountStore::Account account = activeAccount(uid);
    if (update.setDisplayName) account.record.displayName = update.displayName;
    if (update.setPhotoURL) account.record.photoURL = update.photoURL;
    save(account);
    return account.record;
}

void AccountService::deleteUser(const QString& uid, const QDateTime& authTime)
{
    // Called for its exceptions alone: an unknown or disabled account stops the deletion here.
    activeAccount(uid);
    // Validity is tested first because secsTo returns 0 for an invalid time, which would pass as
    // recent. With the default window of 5 minutes, a login 300 seconds old is accepted and one
    // 301 seconds old is refused.
    if (!authTime.isValid() || authTime.secsTo(accountServiceNow()) > options_.recentLoginWindow.count()) {
        throw accountFailure(codes::kRequiresRecentLogin,
                             QStringLiteral("This operation is sensitive and requires recent authentication. Sign in "
                                            "again before retrying this request."));
    }
    // remove counts an absent account as success, so one deleted by another process since the
    // check above raises no error.
    if (!store_->remove(uid)) throw accountFailure(codes::kInternalError, QStringLiteral("The account could not be deleted."));
}

// Works from the given record without asking the store, so the caller must bring a current one.
// authTime goes into the token unchanged, which lets a token minted later still carry the time of
// the actual login.
IdToken AccountService::mint(const UserRecord& r, const QDateTime& authTime) const
{
    const QDateTime issued = accountServiceNow();
    // With the default lifetime of one hour, a token issued at 12:00:00 expires at 13:00:00.
    const QDateTime expires = issued.addSecs(options_.idTokenLifetime.count());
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
    putOptionalClaim(claims, "email", r.email);
    putOptionalClaim(claims, "name", r.displayName);
    putOptionalClaim(claims, "picture", r.photoURL);
    return IdToken{crypto::signJwt(claims, options_.tokenKey), issued, expires, authTime, provider, claims};
}

// The signature is checked before the account is looked up, so a forged or expired token costs no
// store access.
std::optional<QJsonObject> AccountService::verifyIdToken(const QString& token) const
{
    const crypto::JwtVerdict verdict = crypto::verifyJwt(
        token, options_.tokenKey, crypto::JwtCheck{tokenIssuer(), options_.projectId, accountServiceNow()});
    if (!verdict.ok()) return std::nullopt;
    // A token of a deleted or disabled account proves nothing any more.
    const auto account = store_->find(verdict.claims->value(QStringLiteral("sub")).toString());
    if (!account || account->disabled) return std::nullopt;
    return verdict.claims;
}

// mint writes this value and verifyIdToken demands it, so changing the prefix or the project id
// makes earlier tokens fail.
QString AccountService::tokenIssuer() const
{
    return QStringLiteral("vrex-embedded-auth/") + options_.projectId;
}

// Returns disabled accounts too, and an unknown uid gives an empty result instead of the exception
// activeAccount throws.
std::optional<UserRecord> AccountService::user(const QString& uid) const
{
    const auto account = store_->find(uid);
    if (!account) return std::nullopt;
    return account->record;
}

// put leaves the flag of a stored account alone, hence the separate call. Tokens already issued
// stop verifying once the flag is set, because verifyIdToken reads the account each time.
bool AccountService::setDisabled(const QString& uid, bool disabled)
{
    return store_->setDisabled(uid, disabled);
}

}  // namespace vrex::auth
