#include "platform/backend/identity/postgres/PgLocalAccounts.h"

#include "platform/async/Worker.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/SecureRandom.h"

namespace vrex::backend {

namespace {

using postgres::PgConnection;
using postgres::PgResult;

constexpr int kPgSubjectLength = 21;

const char* const kPgIdentityColumns = "SELECT subject, name, email, created_at FROM identity_accounts ";

QList<LocalAccounts::Account> pgIdentityAccountsOf(const PgResult& rows)
{
    QList<LocalAccounts::Account> accounts;
    for (int row = 0; row < rows.rows(); ++row) {
        accounts.append(LocalAccounts::Account{QString::fromUtf8(rows.text(row, 0)), QString::fromUtf8(rows.text(row, 1)),
                                               QString::fromUtf8(rows.text(row, 2)),
                                               QDateTime::fromMSecsSinceEpoch(rows.integer(row, 3), Qt::UTC)});
    }
    return accounts;
}

std::optional<LocalAccounts::Account> pgIdentityFirstOf(const PgResult& rows)
{
    const QList<LocalAccounts::Account> accounts = pgIdentityAccountsOf(rows);
    if (accounts.isEmpty()) return std::nullopt;
    return accounts.first();
}

}  // namespace

postgres::PgSchemaPart identitySchemaPart()
{
    return postgres::PgSchemaPart{"identity", R"sql(
CREATE TABLE IF NOT EXISTS identity_accounts (
    subject text PRIMARY KEY,
    name text NOT NULL,
    email text NOT NULL,
    created_at bigint NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS identity_accounts_email ON identity_accounts (lower(email));
CREATE TABLE IF NOT EXISTS identity_flows (
    kind smallint NOT NULL,
    key_hash bytea NOT NULL,
    payload text NOT NULL,
    expires_at bigint NOT NULL,
    PRIMARY KEY (kind, key_hash)
);
CREATE INDEX IF NOT EXISTS identity_flows_by_expiry ON identity_flows (kind, expires_at)
)sql"};
}

PgLocalAccounts::PgLocalAccounts(std::shared_ptr<auth::GuardedPgConnection> connection)
    : connection_(std::move(connection))
{
}

QCoro::Task<QList<LocalAccounts::Account>> PgLocalAccounts::all() const
{
    auto job = [connection = connection_] {
        return connection->run([](PgConnection& db) {
            return pgIdentityAccountsOf(db.exec(QByteArray(kPgIdentityColumns) + "ORDER BY created_at, subject"));
        });
    };
    co_return co_await runOnWorker(std::move(job));
}

QCoro::Task<std::optional<LocalAccounts::Account>> PgLocalAccounts::find(QString subject) const
{
    auto job = [connection = connection_, subject] {
        return connection->run([&](PgConnection& db) {
            return pgIdentityFirstOf(db.exec(QByteArray(kPgIdentityColumns) + "WHERE subject = $1", {subject.toUtf8()}));
        });
    };
    co_return co_await runOnWorker(std::move(job));
}

QCoro::Task<std::optional<LocalAccounts::Account>> PgLocalAccounts::findByEmail(QString email) const
{
    auto job = [connection = connection_, email] {
        return connection->run([&](PgConnection& db) {
            return pgIdentityFirstOf(
                db.exec(QByteArray(kPgIdentityColumns) + "WHERE lower(email) = lower($1)", {email.toUtf8()}));
        });
    };
    co_return co_await runOnWorker(std::move(job));
}

QCoro::Task<LocalAccounts::Created> PgLocalAccounts::create(QString name, QString email)
{
    const Account account{crypto::randomString(kPgSubjectLength, u"0123456789"), name, email,
                          clock::Clock::current().now().toUTC()};
    auto job = [connection = connection_, account] {
        return connection->run([&](PgConnection& db) {
            // Nothing is inserted when the address (or, by a rare draw, the subject) is taken.
            const PgResult inserted = db.exec(
                "INSERT INTO identity_accounts (subject, name, email, created_at) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT DO NOTHING RETURNING subject",
                {account.subject.toUtf8(), account.name.toUtf8(), account.email.toUtf8(),
                 static_cast<std::int64_t>(account.createdAt.toMSecsSinceEpoch())});
            return inserted.rows() == 1;
        });
    };
    const bool made = co_await runOnWorker(std::move(job));
    if (!made) co_return Created{std::nullopt, true};
    co_return Created{account, false};
}

}  // namespace vrex::backend
