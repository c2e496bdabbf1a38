#include "server/ServerSchema.h"

#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/postgres/PgConnection.h"
#include "platform/postgres/PgSchema.h"
#include "platform/storage/postgres/PgObjectStore.h"
#include "server/auth/ServerAccounts.h"

#include <stdexcept>

namespace vrex::server {

namespace {

// Every store's part of the shared database; each store adds its own part here as it joins.
std::vector<postgres::PgSchemaPart> serverSchemaParts()
{
    std::vector<postgres::PgSchemaPart> parts{firestore::postgres::documentSchema(), storage::fileStoreSchemaPart()};
    for (postgres::PgSchemaPart& part : ServerAccounts::schemaParts()) parts.push_back(std::move(part));
    return parts;
}

std::unique_ptr<postgres::PgConnection> openServerDatabase(const QString& database)
{
    try {
        return postgres::PgConnection::open(database);
    } catch (const postgres::PgError& e) {
        // The connection string stays out of the message: it may hold a password.
        throw std::runtime_error(QStringLiteral("cannot connect to the database: %1").arg(e.message()).toStdString());
    }
}

}  // namespace

ServerSchema serverSchema()
{
    ServerSchema schema;
    schema.create = [](const QString& database) {
        const auto connection = openServerDatabase(database);
        postgres::createSchema(*connection, serverSchemaParts());
    };
    schema.check = [](const QString& database) {
        const auto connection = openServerDatabase(database);
        postgres::checkSchema(*connection);
    };
    return schema;
}

}  // namespace vrex::server
