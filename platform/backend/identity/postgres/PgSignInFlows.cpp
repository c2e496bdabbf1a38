/*
 * Keeps short-lived sign-in payloads in a table, one row per kind and hashed key, with the expiry
 * in milliseconds since the epoch. Storing purges expired rows, makes room and upserts inside one
 * transaction, while both lookups filter on the expiry themselves, so a stale row that no store
 * has purged yet is not handed out. The coroutines pack their arguments into a job for a worker,
 * and the SQL runs inside the shared connection's run().
 */
#include "platform/backend/identity/postgres/PgSignInFlows.h"

#include "platform/async/Worker.h"
#include "platform/clock/Clock.h"

#include <QCryptographicHash>

namespace vrex::backend {

namespace {

using postgres::PgConnection;

postgres::PgBytes flowKeyHash(const QString& key)
{
    return postgres::PgBytes{QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256)};
}

std::int64_t flowNow()
{
    return clock::Clock::current().now().toMSecsSinceEpoch();
}

}  // namespace

QCoro::Task<> PgSignInFlows::put(Kind kind, QString key, QByteArray payload, QDateTime expiresAt, int limit)
{
    // The job holds a bare this, so this object must live until the worker has finished it.
    auto job = [self = this, kind, key, payload, expiresAt, limit] { self->putNow(kind, key, payload, expiresAt, limit); };
    co_await runOnWorker(std::move(job));
}

void PgSignInFlows::putNow(Kind kind, const QString& key, const QByteArray& payload, const QDateTime& expiresAt, int limit)
{
    const std::int64_t now = flowNow();
    const std::int64_t kindNumber = static_cast<std::int64_t>(kind);
    const postgres::PgBytes hash = flowKeyHash(key);
    const std::int64_t expires = expiresAt.toMSecsSinceEpoch();
    connection_->run([&](PgConnection& db) {
        PgConnection::Transaction transaction(db);
        // Expired rows of every kind go first, so they do not take up places under the limit
        // below.
        db.exec("DELETE FROM identity_flows WHERE expires_at <= $1", {now});
        // Room for the new one: those of its kind that expire soonest give way.
        db.exec("DELETE FROM identity_flows WHERE kind = $1 AND key_hash IN (SELECT key_hash FROM identity_flows "
                "WHERE kind = $1 ORDER BY expires_at DESC OFFSET $2)",
                {kindNumber, static_cast<std::int64_t>(std::max(0, limit - 1))});
        // With a limit of 5 the step above keeps the four rows that expire last, and this one
        // makes five. A limit of 1 or less keeps none, yet the new row is still stored. A key
        // already present gets the new payload and expiry.
        db.exec("INSERT INTO identity_flows (kind, key_hash, payload, expires_at) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (kind, key_hash) DO UPDATE SET payload = EXCLUDED.payload, expires_at = EXCLUDED.expires_at",
                {kindNumber, hash, payload, expires});
        transaction.commit();
    });
}

QCoro::Task<std::optional<QByteArray>> PgSignInFlows::find(Kind kind, QString key) const
{
    // Hash and time are fixed before the job is queued, so waiting for the worker does not shift
    // the expiry cutoff.
    auto job = [connection = connection_, kind = static_cast<std::int64_t>(kind), hash = flowKeyHash(key), now = flowNow()] {
        return connection->run([&](PgConnection& db) -> std::optional<QByteArray> {
            const postgres::PgResult rows = db.exec(
                "SELECT payload FROM identity_flows WHERE kind = $1 AND key_hash = $2 AND expires_at > $3", {kind, hash, now});
            if (rows.rows() == 0) return std::nullopt;
            return rows.text(0, 0);
        });
    };
    co_return co_await runOnWorker(std::move(job));
}

QCoro::Task<std::optional<QByteArray>> PgSignInFlows::take(Kind kind, QString key)
{
    auto job = [connection = connection_, kind = static_cast<std::int64_t>(kind), hash = flowKeyHash(key), now = flowNow()] {
        return connection->run([&](PgConnection& db) -> std::optional<QByteArray> {
            // An expired row does not match, so it yields nothing and stays until the next putNow
            // purges it.
            const postgres::PgResult rows =
                db.exec("DELETE FROM identity_flows WHERE kind = $1 AND key_hash = $2 AND expires_at > $3 RETURNING payload",
                        {kind, hash, now});
            if (rows.rows() == 0) return std::nullopt;
            return rows.text(0, 0);
        });
    };
    co_return co_await runOnWorker(std::move(job));
}

}  // namespace vrex::backend
