#pragma once

#include "platform/auth/postgres/GuardedPgConnection.h"
#include "platform/backend/identity/LocalAccounts.h"
#include "platform/postgres/PgSchema.h"

#include <memory>
#include <vector>

namespace vrex::backend {

// The identity provider's tables: its people (one per verified e-mail address regardless of case,
// with their password hashes), the outside provider's people they are, its pending requests, codes
// and one-time links (`PgSignInFlows`) and its failed sign-ins (`PgSignInAttempts`).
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
    QCoro::Task<std::optional<PasswordAccount>> passwordAccount(QString email) const override;
    QCoro::Task<bool> setPassword(QString subject, QByteArray passwordHash, QString name = {}) override;
    QCoro::Task<std::optional<Account>> upstreamAccount(UpstreamPerson person) override;

    // The operator's commands, blocking their own thread:
    // an account made by an administrator (its address counts as verified), with a password hash
    // or none yet (it is set through an invitation);
    Created addNow(const QString& name, const QString& email, const QByteArray& passwordHash);
    // the verified account of the address (any case);
    std::optional<Account> findByEmailNow(const QString& email) const;
    bool setPasswordNow(const QString& subject, const QByteArray& passwordHash, const QString& name = {});
    bool setDisabledNow(const QString& subject, bool disabled);
    // the accounts that have not signed in to the sign-in service yet (never their address).
    struct Unused {
        QString subject;
        QString name;
        bool disabled = false;
        bool hasPassword = false;
    };
    std::vector<Unused> notSignedInNow() const;

private:
    std::shared_ptr<auth::GuardedPgConnection> connection_;
};

}  // namespace vrex::backend
