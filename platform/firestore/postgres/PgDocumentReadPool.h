#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/postgres/PgPool.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vrex::firestore::postgres {

// A server's reads of the documents, beside its database thread: read-only stores
// (PgDocumentStore), each over a connection of its own on a thread of its own (postgres::PgPool).
// A commit is answered only once PostgreSQL has it committed, so a read that begins after the
// answer sees it; each read is one read-only transaction (PgDocumentStore::beginRead), so what a
// request reads, the document and what its rules read, is one state of the database. A connection
// found lost is opened again; while the database stays away a read fails "unavailable".
class PgDocumentReadPool final : public embedded::ReadStores {
public:
    // `connections` read stores (at least one) over the database, sharing the decoded documents;
    // throws vrex::postgres::PgError when the database cannot be reached.
    static std::shared_ptr<PgDocumentReadPool> open(const QString& connectionString, int connections,
                                                    std::shared_ptr<SharedDecodedDocuments> decoded);

    void post(std::function<void(embedded::DocumentStore&)> job, std::function<void(std::exception_ptr)> done) override;

    int size() const { return pool_->size(); }
    // Reads running now, and the most that ran at once so far.
    int busy() const { return pool_->busy(); }
    int mostBusy() const { return pool_->mostBusy(); }
    // For tests: called with the path at the start of each point read, on the reading thread.
    void setReadProbe(std::function<void(const QString& path)> probe) { probe_->set(std::move(probe)); }
    // For tests, while no read runs: the server processes serving the pool's connections.
    std::vector<int> backendPids() const;

    struct Reader {
        std::unique_ptr<PgDocumentStore> store;
        vrex::postgres::PgConnection& connection() { return store->pgConnection(); }
    };
    PgDocumentReadPool(std::vector<std::unique_ptr<Reader>> readers, std::shared_ptr<ReadProbe> probe);

private:
    std::shared_ptr<ReadProbe> probe_;
    std::unique_ptr<vrex::postgres::PgPool<Reader>> pool_;
    std::vector<Reader*> readers_;
};

}  // namespace vrex::firestore::postgres
