#pragma once

#include "platform/auth/AuthCredential.h"
#include "platform/auth/UserRecord.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex::auth {

struct SignInResult {
    UserRecord user;
    bool isNewUser = false;
    QString providerId;
};

// An ID token of the signed-in user: what a backend call carries to prove who is calling.
struct IdToken {
    QString token;
    QDateTime issuedAt;
    QDateTime expirationTime;
    QDateTime authTime;
    QString signInProvider;
    QJsonObject claims;

    bool operator==(const IdToken&) const = default;
};

// A change to the user's profile: a field is changed only when its `set` flag is on; the value
// none removes it.
struct ProfileUpdate {
    bool setDisplayName = false;
    std::optional<QString> displayName;
    bool setPhotoURL = false;
    std::optional<QString> photoURL;
};

// The sign-in service behind the client: the embedded one here, a client of the hosted service
// later. It owns the accounts and the persisted session; the client (`Auth`) owns what the app
// sees of them. Failures are `AuthException`s.
class AuthEngine {
public:
    virtual ~AuthEngine() = default;

    // The user whose session outlived the last run, when that session is still valid.
    virtual std::optional<UserRecord> restoreSession() = 0;

    virtual QCoro::Task<SignInResult> signInWithCredential(AuthCredential credential) = 0;
    virtual QCoro::Task<SignInResult> signInWithProvider(OAuthProvider provider) = 0;
    virtual QCoro::Task<> signOut() = 0;

    // Operations on the signed-in user `uid`.
    virtual QCoro::Task<SignInResult> reauthenticate(QString uid, AuthCredential credential) = 0;
    virtual QCoro::Task<SignInResult> link(QString uid, AuthCredential credential) = 0;
    virtual QCoro::Task<SignInResult> linkWithProvider(QString uid, OAuthProvider provider) = 0;
    virtual QCoro::Task<UserRecord> reload(QString uid) = 0;
    virtual QCoro::Task<UserRecord> updateProfile(QString uid, ProfileUpdate update) = 0;
    virtual QCoro::Task<> deleteUser(QString uid) = 0;
    virtual QCoro::Task<IdToken> idToken(QString uid, bool forceRefresh) = 0;

    virtual QCoro::Task<> revokeTokenWithAuthorizationCode(QString authorizationCode) = 0;
};

}  // namespace vrex::auth
