#pragma once

#include "platform/backend/http/RouteHandler.h"

#include <memory>

namespace vrex::storage {
class EmbeddedStorageEngine;
}

namespace vrex::backend {

// Serves the embedded store's download URLs (GET and HEAD of /v0/b/<bucket>/o/<encoded path>
// ?alt=media&token=…): the object's bytes with its content type and cache control, or the part a
// Range header asks for (206 with Content-Range; 416 when nothing of it exists). An unknown
// object and a missing or wrong token get the same 404, so that only the token's holder learns
// that an object exists. Objects are sandboxed so an uploaded page cannot run as this server's
// origin.
class StorageDownloads final : public RouteHandler {
public:
    explicit StorageDownloads(std::shared_ptr<storage::EmbeddedStorageEngine> engine);

    bool accepts(const HttpRequest& request) const override;
    QCoro::Task<HttpResponse> respond(HttpRequest request) override;

private:
    std::shared_ptr<storage::EmbeddedStorageEngine> engine_;
};

}  // namespace vrex::backend
