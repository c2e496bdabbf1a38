#pragma once

#include "platform/auth/postgres/GuardedPgConnection.h"
#include "platform/postgres/PgSchema.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace vrex::server {

// The provider ID tokens the sign-in service has taken, by their "jti" (as its SHA-256), each kept
// until its "exp": such a token signs in once, on whichever server, and a copy of it (from a log,
// a browser's history, a proxy) is refused. Blocking, as the token service is.
class UsedIdTokens {
public:
    static postgres::PgSchemaPart schemaPart();

    explicit UsedIdTokens(std::shared_ptr<auth::GuardedPgConnection> connection) : connection_(std::move(connection)) {}

    // True the first time the id is used (of two servers at once, one); false ever after.
    bool use(const QString& tokenId, const QDateTime& expiresAt);

private:
    std::shared_ptr<auth::GuardedPgConnection> connection_;
};

}  // namespace vrex::server
