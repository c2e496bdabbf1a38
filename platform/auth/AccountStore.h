#pragma once

#include "platform/auth/UserRecord.h"

#include <QString>

#include <optional>

namespace vrex::auth {

// The sign-in service's users: one JSON file in the app (`JsonAccountStore`), one set of tables
// shared by every server process on vrex-server (`PgAccountStore`). Each call reads or writes the
// store as it stands; nothing is answered from a copy another process could have changed.
// An account's e-mail address (case-insensitively) and each of its provider identities belong
// to that account alone. A store that cannot be reached throws AuthException
// "network-request-failed"; a failure of its own is "internal-error" (reads) or `failed` (writes).
class AccountStore {
public:
    struct Account {
        UserRecord record;
        bool disabled = false;
    };

    enum class PutResult {
        stored,
        conflict,  // another account holds the e-mail address or one of the provider identities
        failed,    // the store could not be written
    };

    virtual ~AccountStore() = default;

    virtual std::optional<Account> find(const QString& uid) const = 0;
    virtual std::optional<Account> findByProvider(const QString& providerId, const QString& providerUid) const = 0;
    virtual std::optional<Account> findByEmail(const QString& email) const = 0;  // case-insensitive

    // Adds the account, or replaces the one with the same uid as a whole, except whether it is
    // disabled: only `setDisabled` changes that of a stored account, so a sign-in that read the
    // account before an administrator disabled it cannot enable it again by writing it back.
    virtual PutResult put(const Account& account) = 0;
    // Sets the flag alone; false when there is no such account or it could not be written.
    virtual bool setDisabled(const QString& uid, bool disabled) = 0;
    // False when it could not be written; removing an account that is not there is no failure.
    virtual bool remove(const QString& uid) = 0;
};

}  // namespace vrex::auth
