#pragma once

#include "platform/backend/http/RouteHandler.h"
#include "platform/storage/ObjectStore.h"
#include "platform/storage/StoragePath.h"

#include <functional>
#include <memory>
#include <optional>

namespace vrex::storage {
class EmbeddedStorageEngine;
}

namespace vrex::backend {

// Serves a store's download URLs (GET and HEAD of /v0/b/<bucket>/o/<encoded path>
// ?alt=media&token=…): the object's bytes with its content type and cache control, or the part a
// Range header asks for (206 with Content-Range; 416 when nothing of it exists). An unknown
// object and a missing or wrong token get the same 404, so that only the token's holder learns
// that an object exists. Objects are sandboxed so an uploaded page cannot run as this server's
// origin.
class StorageDownloads final : public RouteHandler {
public:
    // Reads the object at a checked path with the part the choice asks for, from one version of
    // it (ObjectStore::read), wherever the store keeps it; the answer may come later.
    using ObjectReader =
        std::function<QCoro::Task<std::optional<storage::ObjectSlice>>(storage::StoragePath, storage::SliceChoice)>;

    // The embedded store's downloads.
    explicit StorageDownloads(std::shared_ptr<storage::EmbeddedStorageEngine> engine);
    // The downloads of the store of `bucket` that `reader` reads.
    StorageDownloads(QString bucket, ObjectReader reader);

    bool accepts(const HttpRequest& request) const override;
    QCoro::Task<HttpResponse> respond(HttpRequest request) override;

private:
    QString bucket_;
    ObjectReader reader_;
};

}  // namespace vrex::backend
