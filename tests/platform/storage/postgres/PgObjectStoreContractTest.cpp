/*
 * Runs the shared ObjectStore contract against PgObjectStore: prepare() makes a new database, and
 * open() then gives stores on it, so prepare() has to come first.
 */
#include "tests/platform/storage/ObjectStoreContract.h"
#include "tests/platform/storage/postgres/PgFileStoreDatabase.h"

namespace vrex::storage::testing {
namespace {

// A fresh database with the file store's tables; each handle is a connection of its own.
struct PgObjectStoreMaker {
    QString connectionString;

    // Returns the reason when PostgreSQL cannot be used; an empty string means that the database
    // is ready for open().
    QString prepare()
    {
        const auto pg = vrex::testing::PrivatePostgres::shared();
        if (!pg) return QStringLiteral("PostgreSQL is unavailable: ") + vrex::testing::PrivatePostgres::unavailableReason();
        // The server is shared, so a test that ran earlier may have left it stopped.
        if (!pg->isRunning()) pg->start();
        connectionString = pg->createDatabase();
        const auto connection = postgres::PgConnection::open(connectionString);
        postgres::createSchema(*connection, {fileStoreSchemaPart()});
        return {};
    }
    std::unique_ptr<ObjectStore> open()
    {
        return std::make_unique<PgObjectStore>(postgres::PgConnection::open(connectionString));
    }
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Postgres, ObjectStoreContract, PgObjectStoreMaker);

}  // namespace vrex::storage::testing
