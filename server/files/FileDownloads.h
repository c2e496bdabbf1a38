#pragma once

#include "platform/backend/storage/StorageDownloads.h"
#include "platform/storage/postgres/PgStoreThread.h"

#include <memory>

namespace vrex::server::files {

// The download URLs of the PostgreSQL file store, answered by the same logic as the embedded
// store's (token, Range, sandboxing): each read is a job of the store's thread, taking the record
// and the bytes from one snapshot. While the database is away the answer is 503.
class FileDownloads final : public backend::RouteHandler {
public:
    FileDownloads(QString bucket, std::shared_ptr<storage::PgStoreThread> store);

    bool accepts(const backend::HttpRequest& request) const override;
    QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override;

private:
    backend::StorageDownloads downloads_;
};

}  // namespace vrex::server::files
