/*
 * Opens the connection on first need and reopens a lost one, turning failure into an
 * AuthException. connected() takes no lock itself and relies on the mutex that run() holds.
 */
#include "platform/auth/postgres/GuardedPgConnection.h"

#include "platform/auth/AuthException.h"
#include "platform/auth/postgres/AuthPgLogging.h"

namespace vrex::auth {

Q_LOGGING_CATEGORY(lcAuthPostgres, "vrex.auth.postgres", QtInfoMsg)

postgres::PgConnection& GuardedPgConnection::connected()
{
    try {
        if (!connection_) {
            connection_ = postgres::PgConnection::open(connectionString_);
        } else if (!connection_->isOpen() && !connection_->reconnect()) {
            // Thrown for the handler just below, so a failed reconnect ends like a failed first
            // open.
            throw postgres::PgError({}, QStringLiteral("PostgreSQL is still away"));
        }
    } catch (const postgres::PgError& error) {
        throwUnavailable(error);
    }
    return *connection_;
}

void GuardedPgConnection::throwUnavailable(const postgres::PgError& error)
{
    qCWarning(lcAuthPostgres) << "PostgreSQL is unavailable:" << error.message();
    throw AuthException(QString::fromLatin1(codes::kNetworkRequestFailed),
                        QStringLiteral("The account database is unavailable; try again later."));
}

}  // namespace vrex::auth
