/*
 * Keeps the failure count and lock of each sign-in key in one PostgreSQL row. The calling
 * coroutine hashes the key and, where needed, reads the clock; the query then runs on a worker.
 * The length of a lock comes from the shared lockFor(), so the rule is the same as in memory.
 */
#include "platform/backend/identity/postgres/PgSignInAttempts.h"

#include "platform/async/Worker.h"
#include "platform/clock/Clock.h"

#include <QCryptographicHash>

namespace vrex::backend {

namespace {

using postgres::PgConnection;

// The hash differs for each spelling, so the key must already be normalised by keyOf(), or one
// address would be counted in several rows.
postgres::PgBytes attemptKeyHash(const QString& key)
{
    return postgres::PgBytes{QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256)};
}

std::int64_t attemptNow()
{
    return clock::Clock::current().now().toMSecsSinceEpoch();
}

}  // namespace

QCoro::Task<std::optional<QDateTime>> PgSignInAttempts::lockedUntil(QString key) const
{
    // The time is taken before the job is queued, so waiting for a worker does not shift it.
    auto job = [connection = connection_, hash = attemptKeyHash(key), now = attemptNow()] {
        return connection->run([&](PgConnection& db) -> std::optional<QDateTime> {
            const postgres::PgResult rows =
                db.exec("SELECT locked_until FROM identity_sign_in_failures WHERE key_hash = $1 AND locked_until > $2",
                        {hash, now});
            if (rows.rows() == 0) return std::nullopt;
            return QDateTime::fromMSecsSinceEpoch(rows.integer(0, 0), Qt::UTC);
        });
    };
    co_return co_await runOnWorker(std::move(job));
}

QCoro::Task<> PgSignInAttempts::failed(QString key)
{
    auto job = [connection = connection_, hash = attemptKeyHash(key), now = attemptNow()] {
        connection->run([&](PgConnection& db) {
            PgConnection::Transaction transaction(db);
            // The upsert holds the row until the commit. A second server counting the same key
            // waits for it and then gets the next number, so each failure computes its lock from
            // its own count.
            const postgres::PgResult counted =
                db.exec("INSERT INTO identity_sign_in_failures (key_hash, failures) VALUES ($1, 1) ON CONFLICT (key_hash) "
                        "DO UPDATE SET failures = identity_sign_in_failures.failures + 1 RETURNING failures",
                        {hash});
            // lockFor() answers in seconds and the column holds milliseconds: a 6th failure gives
            // 120 s, stored as now + 120000.
            const std::int64_t lock = lockFor(static_cast<int>(counted.integer(0, 0))).count() * 1000;
            if (lock > 0) {
                // GREATEST keeps a later end already stored, so a job with an earlier time cannot
                // shorten the lock.
                db.exec("UPDATE identity_sign_in_failures SET locked_until = GREATEST(locked_until, $2) WHERE key_hash = $1",
                        {hash, now + lock});
            }
            transaction.commit();
        });
    };
    co_await runOnWorker(std::move(job));
}

QCoro::Task<> PgSignInAttempts::succeeded(QString key)
{
    auto job = [connection = connection_, hash = attemptKeyHash(key)] {
        // Deleting the row clears count and lock together; the next failure starts again at 1.
        connection->run([&](PgConnection& db) { db.exec("DELETE FROM identity_sign_in_failures WHERE key_hash = $1", {hash}); });
    };
    co_await runOnWorker(std::move(job));
}

}  // namespace vrex::backend
