#pragma once

#include "platform/auth/postgres/GuardedPgConnection.h"
#include "platform/backend/identity/SignInAttempts.h"

#include <memory>

namespace vrex::backend {

// Failed sign-ins in PostgreSQL (`identity_sign_in_failures`, part of `identitySchemaPart`), shared
// by every server: an address is kept as its SHA-256 only, and a failure is counted in one
// statement, so two servers counting at once both count. Calls run on a worker thread.
class PgSignInAttempts final : public SignInAttempts {
public:
    explicit PgSignInAttempts(std::shared_ptr<auth::GuardedPgConnection> connection) : connection_(std::move(connection)) {}

    QCoro::Task<std::optional<QDateTime>> lockedUntil(QString key) const override;
    QCoro::Task<> failed(QString key) override;
    QCoro::Task<> succeeded(QString key) override;

private:
    std::shared_ptr<auth::GuardedPgConnection> connection_;
};

}  // namespace vrex::backend
