/*
 * Lets each token id through once by way of a PostgreSQL table: use() clears the ended rows, then
 * tries an insert whose success is the answer, so servers that share the database agree.
 */
#include "server/auth/UsedIdTokens.h"

#include "platform/clock/Clock.h"

#include <QCryptographicHash>

namespace vrex::server {

postgres::PgSchemaPart UsedIdTokens::schemaPart()
{
    return postgres::PgSchemaPart{"auth_used_id_tokens", R"sql(
CREATE TABLE IF NOT EXISTS auth_used_id_tokens (
    token_hash bytea PRIMARY KEY,
    expires_at bigint NOT NULL
);
CREATE INDEX IF NOT EXISTS auth_used_id_tokens_by_expiry ON auth_used_id_tokens (expires_at)
)sql"};
}

bool UsedIdTokens::use(const QString& tokenId, const QDateTime& expiresAt)
{
    const postgres::PgBytes hash{QCryptographicHash::hash(tokenId.toUtf8(), QCryptographicHash::Sha256)};
    const std::int64_t now = clock::Clock::current().now().toMSecsSinceEpoch();
    const std::int64_t expires = expiresAt.toMSecsSinceEpoch();
    return connection_->run([&](postgres::PgConnection& db) {
        postgres::PgConnection::Transaction transaction(db);
        // Ids past their token's end are refused by the token's own expiry: they need no keeping.
        db.exec("DELETE FROM auth_used_id_tokens WHERE expires_at <= $1", {now});
        // The primary key decides between two servers: the second insert waits for the first
        // transaction, then conflicts and returns no row, so only one of them counts 1.
        const bool first = db.exec("INSERT INTO auth_used_id_tokens (token_hash, expires_at) VALUES ($1, $2) "
                                   "ON CONFLICT DO NOTHING RETURNING expires_at",
                                   {hash, expires})
                               .rows() == 1;
        // Committed for a refused id as well, which keeps the deletions above.
        transaction.commit();
        return first;
    });
}

}  // namespace vrex::server
