#pragma once

#include "platform/auth/AccountStore.h"
#include "platform/auth/postgres/GuardedPgConnection.h"

#include <memory>
#include <vector>

namespace vrex::auth {

// The sign-in service's accounts in PostgreSQL (`authSchemaPart`), shared by every server process.
// Every call reads the tables as they stand (no copy is kept, so another server's change is seen
// at once) and blocks its thread: call it off the event loop. Calls from several threads take
// turns on the store's connection. A put is one transaction; the database's unique keys, not a
// look beforehand, decide a conflict.
class PgAccountStore final : public AccountStore {
public:
    explicit PgAccountStore(std::shared_ptr<GuardedPgConnection> connection);

    std::optional<Account> find(const QString& uid) const override;
    std::optional<Account> findByProvider(const QString& providerId, const QString& providerUid) const override;
    std::optional<Account> findByEmail(const QString& email) const override;
    PutResult put(const Account& account) override;
    bool remove(const QString& uid) override;

    // What an operator's listing shows of an account: never its address or a token.
    struct Listing {
        QString uid;
        std::optional<QString> displayName;
        bool disabled = false;
    };
    // Every account, oldest first. Throws AuthException "internal-error" when it cannot be read.
    std::vector<Listing> list() const;
    // Sets the account's flag alone, so a sign-in writing the same row meanwhile cannot undo more
    // than the flag; a disabled account's refresh tokens go in the same transaction, so none of its
    // sessions is renewed. False when there is no such account; throws AuthException
    // "internal-error" when it cannot be written.
    bool setDisabled(const QString& uid, bool disabled) override;

private:
    std::optional<Account> findWhere(const QByteArray& condition, const QString& value) const;

    std::shared_ptr<GuardedPgConnection> connection_;
};

}  // namespace vrex::auth
