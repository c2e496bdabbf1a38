#pragma once

#include "platform/auth/AuthCredential.h"
#include "platform/auth/AuthEngine.h"
#include "platform/auth/UserRecord.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace vrex::auth {

namespace detail {
class AuthCore;
}

struct UserCredential;

// A signed-in user as it was when this value was taken: reading it never changes. Operations
// act on the service's account and then show in `Auth::currentUser()` and the user streams, so
// read the current user again after one. They fail with "no-current-user" once this user is no
// longer the signed-in one.
class User {
public:
    User(UserRecord record, std::weak_ptr<detail::AuthCore> core);

    const QString& uid() const { return record_.uid; }
    const std::optional<QString>& email() const { return record_.email; }
    bool emailVerified() const { return record_.emailVerified; }
    const std::optional<QString>& displayName() const { return record_.displayName; }
    const std::optional<QString>& photoURL() const { return record_.photoURL; }
    const UserMetadata& metadata() const { return record_.metadata; }
    const QList<UserInfo>& providerData() const { return record_.providerData; }
    const UserRecord& record() const { return record_; }

    // The user's ID token, refreshed when it is close to expiry or when asked to.
    QCoro::Task<QString> getIdToken(bool forceRefresh = false) const;
    QCoro::Task<IdToken> getIdTokenResult(bool forceRefresh = false) const;
    QCoro::Task<> reload() const;
    // Proves again who the user is (the service asks for a recent proof before deleting).
    QCoro::Task<UserCredential> reauthenticateWithCredential(AuthCredential credential) const;
    QCoro::Task<UserCredential> linkWithCredential(AuthCredential credential) const;
    QCoro::Task<UserCredential> linkWithProvider(OAuthProvider provider) const;
    QCoro::Task<> updateDisplayName(std::optional<QString> displayName) const;
    QCoro::Task<> updatePhotoURL(std::optional<QString> photoURL) const;
    QCoro::Task<> updateProfile(ProfileUpdate update) const;
    // Deletes the account and signs out; fails with "requires-recent-login" when the last proof
    // of identity is too old.
    QCoro::Task<> deleteAccount() const;

    bool operator==(const User& other) const { return record_ == other.record_; }

private:
    UserRecord record_;
    std::weak_ptr<detail::AuthCore> core_;
};

struct AdditionalUserInfo {
    bool isNewUser = false;
    QString providerId;
};

// The outcome of a sign-in, re-authentication or link.
struct UserCredential {
    User user;
    std::optional<AuthCredential> credential;
    AdditionalUserInfo additionalUserInfo;
};

}  // namespace vrex::auth
