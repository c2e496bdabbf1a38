#pragma once

#include "platform/firestore/Firestore.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace vrex::auth {
class Auth;
}
namespace vrex::storage {
class Storage;
}

namespace vrex {

// What deleting an account needs of the sign-in side; the authentication repository provides it.
class AccountDeletionAuth {
public:
    virtual ~AccountDeletionAuth() = default;
    // Proves again who the signed-in user is; gives an authorization code to revoke afterwards, or
    // none. Fails when the user cancels or the proof fails.
    virtual QCoro::Task<std::optional<QString>> reauthenticate() = 0;
    // Revokes the sign-in token behind the code; swallows its own errors.
    virtual QCoro::Task<> revokeAppleToken(QString authorizationCode) = 0;
    virtual QCoro::Task<> signOut() = 0;
};

// Deletes the signed-in user's personal data and then the sign-in account. In this order: the
// user's notifications and blocks, ascent records, meetup invites, wall and route favourites,
// follows either way (each in pages of 400), the profile with its counters (one batch), the files
// directly in the user's storage folder, and the account. A one-way sequence: a failure ends it
// and leaves the steps before it done. Comments, routes, walls, userPrefs, rateLimits and the
// outdoor records stay.
class AccountDeletionService {
public:
    // Over the process's database, sign-in client and file store.
    static AccountDeletionService forProcess();

    AccountDeletionService(firestore::Firestore db, auth::Auth& auth, storage::Storage& storage);

    // Fails with "No authenticated user" when nobody is signed in, with the re-authentication's error
    // before anything is removed, with the first failed step, or with the account deletion's own
    // failure (such as "requires-recent-login") after the data is gone. The storage step and the
    // final sign-out never fail it.
    QCoro::Task<> deleteCurrentUser(std::shared_ptr<AccountDeletionAuth> repository) const;

private:
    firestore::Firestore db_;
    auth::Auth* auth_;
    storage::Storage* storage_;
};

}  // namespace vrex
