#pragma once

#include "platform/postgres/PgPool.h"
#include "platform/storage/postgres/PgObjectStore.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vrex::storage {

// The threads that use a server's PgObjectStores, one store (one connection) per thread
// (postgres::PgPool): a long download does not hold up the other requests. A connection found lost
// is opened again; while the database stays away the job fails with the PgError of the lost
// connection.
class PgStorePool final : public postgres::PgPool<PgObjectStore> {
public:
    using PgPool::PgPool;
    // A pool of `connections` stores on their own connections to the database (a libpq
    // connection string); throws postgres::PgError when it cannot be reached. It waits for the
    // database: called while a server starts, before it serves.
    static std::shared_ptr<PgStorePool> open(const QString& database, int connections)
    {
        std::vector<std::unique_ptr<PgObjectStore>> stores;
        for (int i = 0; i < std::max(1, connections); ++i) {
            stores.push_back(std::make_unique<PgObjectStore>(postgres::PgConnection::open(database)));
        }
        return std::make_shared<PgStorePool>(std::move(stores));
    }
};

}  // namespace vrex::storage
