/*
 * Turns provider credentials and refresh tokens into ID tokens, and lets a caller act on their own
 * account. signIn() and reauthenticate() both end in issue(), which stores a new refresh token and
 * mints an ID token with the same authentication time; refresh() and link() only mint. Calls on a
 * user start from the Caller that verify() read out of an ID token, and pass requireOwn() before
 * the account service is asked for anything. Failures leave as exceptions, so a step that returns
 * has succeeded.
 */
#include "server/auth/TokenService.h"

#include "platform/auth/AuthException.h"
#include "platform/clock/Clock.h"
#include "server/auth/UsedIdTokens.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vrex::server {

namespace {

auth::AuthException tokenServiceFailure(const char* code, const QString& message)
{
    return auth::AuthException(QString::fromLatin1(code), message);
}

// One failure for a refresh token that is not found and for an ID token that does not verify: the
// way out is the same for both, a new sign-in.
auth::AuthException signInAgain()
{
    return tokenServiceFailure(auth::codes::kUserTokenExpired,
                               QStringLiteral("The user's credential is no longer valid. The user must sign in again."));
}

}  // namespace

TokenService::TokenService(std::shared_ptr<auth::AccountService> accounts,
                           std::shared_ptr<auth::PgRefreshTokens> refreshTokens, std::chrono::seconds refreshTokenLifetime,
                           std::shared_ptr<UsedIdTokens> usedIdTokens)
    : accounts_(std::move(accounts)),
      refreshTokens_(std::move(refreshTokens)),
      refreshTokenLifetime_(refreshTokenLifetime),
      usedIdTokens_(std::move(usedIdTokens))
{
}

// The same `authTime` goes to the refresh token and the ID token, so that refresh() can later mint
// with the time of the sign-in itself.
TokenService::Tokens TokenService::issue(auth::SignInResult signIn, const QDateTime& authTime)
{
    const QString refreshToken = refreshTokens_->issue(signIn.user.uid, authTime, refreshTokenLifetime_);
    // Minted before the return, which moves `signIn` away: its user is still needed here.
    auth::IdToken idToken = accounts_->mint(signIn.user, authTime);
    return Tokens{std::move(signIn), std::move(idToken), refreshToken};
}

TokenService::Tokens TokenService::signIn(const auth::AuthCredential& credential)
{
    if (usedIdTokens_) {
        // Checked first (signature, issuer, audience, expiry), so only a genuine token is recorded.
        accounts_->verifyCredential(credential);
        // The middle part of "header.payload.signature" is decoded without checks of its own. That
        // is enough only after verifyCredential() above, which throws for a token it does not
        // accept.
        const QJsonObject claims = QJsonDocument::fromJson(QByteArray::fromBase64(
                                                               credential.idToken.section(QLatin1Char('.'), 1, 1).toLatin1(),
                                                               QByteArray::Base64UrlEncoding))
                                       .object();
        const QString tokenId = claims.value(QStringLiteral("jti")).toString();
        // "exp" counts seconds and use() stores milliseconds; the QDateTime carries it from one to
        // the other (1000 becomes 1000000).
        const QDateTime expires =
            QDateTime::fromSecsSinceEpoch(static_cast<qint64>(claims.value(QStringLiteral("exp")).toDouble()), Qt::UTC);
        // An empty id is refused before use(), since all tokens without a "jti" would share one
        // hash. The id is recorded before the sign-in below, so of two simultaneous calls one gets
        // through, and a token whose sign-in then fails is spent too.
        if (tokenId.isEmpty() || !usedIdTokens_->use(tokenId, expires)) {
            throw tokenServiceFailure(auth::codes::kInvalidCredential,
                                      QStringLiteral("The supplied credential was used already (replayed)."));
        }
    }
    return issue(accounts_->signIn(credential), clock::Clock::current().now().toUTC());
}

TokenService::Tokens TokenService::refresh(const QString& refreshToken)
{
    const auto session = refreshTokens_->find(refreshToken);
    if (!session) throw signInAgain();
    // Read anew at each refresh, so the new ID token is minted from the account as it is now, not
    // as it was at the sign-in.
    const auth::AccountStore::Account account = accounts_->activeAccount(session->uid);
    const QString provider = account.record.providerData.isEmpty() ? QString() : account.record.providerData.first().providerId;
    // The session's time, not the present one: a refresh is no sign-in and must not make an old
    // one look recent to deleteUser().
    return Tokens{auth::SignInResult{account.record, false, provider}, accounts_->mint(account.record, session->authTime),
                  QString()};
}

void TokenService::signOut(const QString& refreshToken)
{
    refreshTokens_->revoke(refreshToken);
}

TokenService::Caller TokenService::verify(const QString& idToken) const
{
    const auto claims = accounts_->verifyIdToken(idToken);
    if (!claims) throw signInAgain();
    // A missing "auth_time" reads as 0, the year 1970, and so counts as a very old sign-in rather
    // than a recent one.
    return Caller{claims->value(QStringLiteral("sub")).toString(),
                  QDateTime::fromSecsSinceEpoch(claims->value(QStringLiteral("auth_time")).toInteger(), Qt::UTC)};
}

// Throws instead of returning a result, so a caller cannot overlook it. A new method on a `uid`
// needs it as its first statement.
void TokenService::requireOwn(const Caller& caller, const QString& uid) const
{
    if (caller.uid != uid) {
        throw tokenServiceFailure(auth::codes::kUserMismatch,
                                  QStringLiteral("The ID token belongs to another user than the one named."));
    }
}

auth::UserRecord TokenService::user(const Caller& caller, const QString& uid) const
{
    requireOwn(caller, uid);
    return accounts_->activeAccount(uid).record;
}

auth::UserRecord TokenService::updateProfile(const Caller& caller, const QString& uid, const auth::ProfileUpdate& update)
{
    requireOwn(caller, uid);
    return accounts_->updateProfile(uid, update);
}

void TokenService::deleteUser(const Caller& caller, const QString& uid)
{
    requireOwn(caller, uid);
    // The account's refresh tokens go with it (the database's foreign key).
    accounts_->deleteUser(uid, caller.authTime);
}

TokenService::Tokens TokenService::reauthenticate(const Caller& caller, const QString& uid,
                                                  const auth::AuthCredential& credential)
{
    requireOwn(caller, uid);
    return issue(accounts_->reauthenticate(uid, credential), clock::Clock::current().now().toUTC());
}

TokenService::Tokens TokenService::link(const Caller& caller, const QString& uid, const auth::AuthCredential& credential)
{
    requireOwn(caller, uid);
    auth::SignInResult linked = accounts_->link(uid, credential);
    // Minted from the record that link() returned, so the added identity is in it. The caller's
    // own time is kept, because linking does not sign them in again, and their refresh token stays
    // the one they have.
    auth::IdToken idToken = accounts_->mint(linked.user, caller.authTime);
    return Tokens{std::move(linked), std::move(idToken), QString()};
}

}  // namespace vrex::server
