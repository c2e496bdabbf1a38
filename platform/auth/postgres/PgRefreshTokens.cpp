/*
 * Issues, looks up and deletes refresh tokens in the auth_refresh_tokens table, handing the plain
 * token only to the caller of issue and storing just its hash. Each method hashes the token it is
 * given in the same way, so the hash serves as the lookup key, and runs one statement through the
 * shared connection. Times are bound as milliseconds since the epoch, taken from the process's
 * clock and not the database's. A PgError is logged and leaves as an AuthException.
 */
#include "platform/auth/postgres/PgRefreshTokens.h"

#include "platform/auth/AuthException.h"
#include "platform/auth/postgres/AuthPgLogging.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/SecureRandom.h"

#include <QCryptographicHash>

namespace vrex::auth {

namespace {

using postgres::PgBytes;
using postgres::PgConnection;

// The hash is unsalted, so one token always gives the same bytes and its row can be found by
// equality. Changing the algorithm or the encoding would orphan the sessions already stored.
PgBytes refreshTokenHash(const QString& token)
{
    return PgBytes{QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256)};
}

std::int64_t refreshTokenNow()
{
    return clock::Clock::current().now().toMSecsSinceEpoch();
}

[[noreturn]] void throwRefreshTokenFailure(const postgres::PgError& error)
{
    qCWarning(lcAuthPostgres) << "a refresh token's statement failed:" << error.sqlState() << error.message();
    throw AuthException(QString::fromLatin1(codes::kInternalError), QStringLiteral("The session could not be read or kept."));
}

}  // namespace

QString PgRefreshTokens::issue(const QString& uid, const QDateTime& authTime, std::chrono::seconds lifetime)
{
    const QString token = crypto::randomToken(32);
    // The lifetime is cast to milliseconds before it is added, to match the clock value: 60
    // seconds add 60000.
    const std::int64_t expiresAt = refreshTokenNow() + std::chrono::milliseconds(lifetime).count();
    try {
        connection_->run([&](PgConnection& db) {
            db.exec("INSERT INTO auth_refresh_tokens (token_hash, uid, auth_time, expires_at) VALUES ($1, $2, $3, $4)",
                    {refreshTokenHash(token), uid.toUtf8(), static_cast<std::int64_t>(authTime.toMSecsSinceEpoch()),
                     expiresAt});
        });
    } catch (const postgres::PgError& error) {
        throwRefreshTokenFailure(error);
    }
    return token;
}

std::optional<PgRefreshTokens::Session> PgRefreshTokens::find(const QString& token) const
{
    if (token.isEmpty()) return std::nullopt;
    try {
        return connection_->run([&](PgConnection& db) -> std::optional<Session> {
            // The comparison is strict: a token whose expires_at equals now is already expired
            // here, and the sweep in revoke, which uses <=, deletes that same row.
            const postgres::PgResult rows =
                db.exec("SELECT uid, auth_time FROM auth_refresh_tokens WHERE token_hash = $1 AND expires_at > $2",
                        {refreshTokenHash(token), refreshTokenNow()});
            if (rows.rows() == 0) return std::nullopt;
            return Session{QString::fromUtf8(rows.text(0, 0)),
                           QDateTime::fromMSecsSinceEpoch(rows.integer(0, 1), Qt::UTC)};
        });
    } catch (const postgres::PgError& error) {
        throwRefreshTokenFailure(error);
    }
}

void PgRefreshTokens::revoke(const QString& token)
{
    try {
        connection_->run([&](PgConnection& db) {
            // Expired tokens of anybody go too: nothing else sweeps them.
            db.exec("DELETE FROM auth_refresh_tokens WHERE token_hash = $1 OR expires_at <= $2",
                    {refreshTokenHash(token), refreshTokenNow()});
        });
    } catch (const postgres::PgError& error) {
        throwRefreshTokenFailure(error);
    }
}

}  // namespace vrex::auth
