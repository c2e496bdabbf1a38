#pragma once

#include "platform/auth/AccountService.h"
#include "platform/auth/postgres/PgRefreshTokens.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <memory>

namespace vrex::server {

// The sign-in service of vrex-server: the account service over the shared accounts, with a
// refresh token per signed-in app instead of the app's one session. Every call blocks on
// PostgreSQL (the routes run it on a worker); failures are `auth::AuthException`s.
class UsedIdTokens;

class TokenService {
public:
    // Who calls, as their ID token proves.
    struct Caller {
        QString uid;
        QDateTime authTime;
    };

    // A signed-in app's tokens with the user they belong to.
    struct Tokens {
        auth::SignInResult signIn;
        auth::IdToken idToken;
        QString refreshToken;  // empty when the call issues none (a refresh keeps the one it was given)
    };

    // With `usedIdTokens`, a provider's ID token signs in once only (it must carry a "jti").
    TokenService(std::shared_ptr<auth::AccountService> accounts, std::shared_ptr<auth::PgRefreshTokens> refreshTokens,
                 std::chrono::seconds refreshTokenLifetime = std::chrono::hours(24 * 60),
                 std::shared_ptr<UsedIdTokens> usedIdTokens = nullptr);

    // "invalid-credential" also for a provider's ID token used before.
    Tokens signIn(const auth::AuthCredential& credential);
    // A new ID token for the refresh token's user; "user-token-expired" for a token that was
    // never issued, expired or was revoked.
    Tokens refresh(const QString& refreshToken);
    void signOut(const QString& refreshToken);

    // The caller an ID token proves; "user-token-expired" for a forged, expired or foreign token
    // and for one whose account was deleted or disabled since.
    Caller verify(const QString& idToken) const;

    // What a caller may do to `uid`: only to their own account ("user-mismatch" else).
    auth::UserRecord user(const Caller& caller, const QString& uid) const;
    auth::UserRecord updateProfile(const Caller& caller, const QString& uid, const auth::ProfileUpdate& update);
    // Needs an ID token from a recent sign-in ("requires-recent-login"); ends every session.
    void deleteUser(const Caller& caller, const QString& uid);
    // A fresh sign-in of the caller's own account: new tokens with a new authentication time.
    Tokens reauthenticate(const Caller& caller, const QString& uid, const auth::AuthCredential& credential);
    // The account with the credential's identity added, and an ID token that names it.
    Tokens link(const Caller& caller, const QString& uid, const auth::AuthCredential& credential);

private:
    void requireOwn(const Caller& caller, const QString& uid) const;
    Tokens issue(auth::SignInResult signIn, const QDateTime& authTime);

    std::shared_ptr<auth::AccountService> accounts_;
    std::shared_ptr<auth::PgRefreshTokens> refreshTokens_;
    std::chrono::seconds refreshTokenLifetime_;
    std::shared_ptr<UsedIdTokens> usedIdTokens_;
};

}  // namespace vrex::server
