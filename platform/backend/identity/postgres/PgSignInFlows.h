#pragma once

#include "platform/auth/postgres/GuardedPgConnection.h"
#include "platform/backend/identity/SignInFlows.h"

#include <memory>

namespace vrex::backend {

// The identity provider's pending requests and codes in PostgreSQL (`identity_flows`, part of
// `identitySchemaPart`), so a sign-in may cross server processes. Keys are kept as their SHA-256
// only; a take is one DELETE … RETURNING, so of two servers taking one code, one gets it. Calls
// run on a worker thread, like PgLocalAccounts'.
class PgSignInFlows final : public SignInFlows {
public:
    explicit PgSignInFlows(std::shared_ptr<auth::GuardedPgConnection> connection) : connection_(std::move(connection)) {}

    QCoro::Task<> put(Kind kind, QString key, QByteArray payload, QDateTime expiresAt, int limit) override;
    QCoro::Task<std::optional<QByteArray>> find(Kind kind, QString key) const override;
    QCoro::Task<std::optional<QByteArray>> take(Kind kind, QString key) override;
    // The same as `put`, blocking this thread (the operator's commands).
    void putNow(Kind kind, const QString& key, const QByteArray& payload, const QDateTime& expiresAt, int limit);

private:
    std::shared_ptr<auth::GuardedPgConnection> connection_;
};

}  // namespace vrex::backend
