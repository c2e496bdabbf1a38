/*
 * Runs document reads on a pool of read-only stores, each with its own connection. open() connects
 * every store up front and gives them one shared cache of decoded documents and one probe; post()
 * then wraps each job between beginRead() and endRead() on the reader the pool hands it.
 */
#include "platform/firestore/postgres/PgDocumentReadPool.h"

#include <algorithm>

namespace vrex::firestore::postgres {

std::shared_ptr<PgDocumentReadPool> PgDocumentReadPool::open(const QString& connectionString, int connections,
                                                             std::shared_ptr<SharedDecodedDocuments> decoded)
{
    auto probe = std::make_shared<ReadProbe>();
    std::vector<std::unique_ptr<Reader>> readers;
    for (int i = 0; i < std::max(1, connections); ++i) {
        auto reader = std::make_unique<Reader>();
        reader->store =
            std::make_unique<PgDocumentStore>(vrex::postgres::PgConnection::open(connectionString), decoded, probe);
        readers.push_back(std::move(reader));
    }
    return std::make_shared<PgDocumentReadPool>(std::move(readers), std::move(probe));
}

PgDocumentReadPool::PgDocumentReadPool(std::vector<std::unique_ptr<Reader>> readers, std::shared_ptr<ReadProbe> probe)
    : probe_(std::move(probe))
{
    // Taken before the move below: moving the unique_ptrs leaves the Readers at their addresses,
    // so these plain pointers hold while the pool owns them.
    for (const auto& reader : readers) readers_.push_back(reader.get());
    pool_ = std::make_unique<vrex::postgres::PgPool<Reader>>(std::move(readers));
}

void PgDocumentReadPool::post(std::function<void(embedded::DocumentStore&)> job, std::function<void(std::exception_ptr)> done)
{
    auto read = [job = std::move(job)](Reader& reader) {
        // Begun again when a lost connection makes the pool try the read once more.
        reader.store->beginRead();
        try {
            job(*reader.store);
        } catch (...) {
            // A job that throws must still end its transaction, or the next read on this
            // connection would start inside it.
            reader.store->endRead();
            throw;
        }
        reader.store->endRead();
    };
    pool_->post(std::move(read), std::move(done));
}

std::vector<int> PgDocumentReadPool::backendPids() const
{
    std::vector<int> pids;
    for (Reader* reader : readers_) pids.push_back(reader->connection().backendPid());
    return pids;
}

}  // namespace vrex::firestore::postgres
