#pragma once

#include "platform/backend/http/HttpMessage.h"

#include <qcoro/qcorotask.h>

namespace vrex::backend {

// One kind of request the loopback server answers (the identity provider's pages, storage
// downloads, functions). The server asks each handler in turn whether it takes a request.
class RouteHandler {
public:
    virtual ~RouteHandler() = default;
    virtual bool accepts(const HttpRequest& request) const = 0;
    // The answer; an exception becomes a plain 500.
    virtual QCoro::Task<HttpResponse> respond(HttpRequest request) = 0;
};

}  // namespace vrex::backend
