#include "platform/auth/postgres/GuardedPgConnection.h"

#include "platform/auth/AuthException.h"

namespace vrex::auth {

postgres::PgConnection& GuardedPgConnection::connected()
{
    try {
        if (!connection_) {
            connection_ = postgres::PgConnection::open(connectionString_);
        } else if (!connection_->isOpen() && !connection_->reconnect()) {
            throw postgres::PgError({}, QStringLiteral("PostgreSQL is still away"));
        }
    } catch (const postgres::PgError& error) {
        throwUnavailable(error);
    }
    return *connection_;
}

void GuardedPgConnection::throwUnavailable(const postgres::PgError& error)
{
    throw AuthException(QString::fromLatin1(codes::kNetworkRequestFailed),
                        QStringLiteral("The account database is unavailable (%1).").arg(error.message()));
}

}  // namespace vrex::auth
