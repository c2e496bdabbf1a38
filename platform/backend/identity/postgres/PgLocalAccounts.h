#pragma once

#include "platform/auth/postgres/GuardedPgConnection.h"
#include "platform/backend/identity/LocalAccounts.h"
#include "platform/postgres/PgSchema.h"

#include <memory>

namespace vrex::backend {

// The identity provider's tables: its people, one per e-mail address regardless of case, and its
// pending requests and codes (`PgSignInFlows`).
postgres::PgSchemaPart identitySchemaPart();

// The identity provider's people in PostgreSQL, shared by every server process. Each call reads
// the table as it stands (no copy is kept) on a worker thread, the awaiting coroutine resuming
// on its own; the unique address index, not a look beforehand, decides whether a new account
// may be made. A PostgreSQL that cannot be reached throws AuthException "network-request-failed".
class PgLocalAccounts final : public LocalAccounts {
public:
    explicit PgLocalAccounts(std::shared_ptr<auth::GuardedPgConnection> connection);

    QCoro::Task<QList<Account>> all() const override;
    QCoro::Task<std::optional<Account>> find(QString subject) const override;
    QCoro::Task<std::optional<Account>> findByEmail(QString email) const override;
    QCoro::Task<Created> create(QString name, QString email) override;

private:
    std::shared_ptr<auth::GuardedPgConnection> connection_;
};

}  // namespace vrex::backend
