#pragma once

#include "platform/backend/http/HttpLimits.h"
#include "platform/backend/http/HttpMessage.h"

#include <qcoro/qcorotask.h>

namespace vrex::backend {

// One kind of request the loopback server answers (the identity provider's pages, storage
// downloads, functions). The server asks each handler in turn whether it takes a request.
class RouteHandler {
public:
    virtual ~RouteHandler() = default;
    virtual bool accepts(const HttpRequest& request) const = 0;
    // The largest body this handler takes for a request, judged from its head (the body is not
    // read yet); a longer one is refused with 413 unread.
    virtual qint64 maxBodyBytes(const HttpRequest& head) const
    {
        Q_UNUSED(head);
        return kDefaultMaxBodyBytes;
    }
    // The answer; an exception becomes a plain 500.
    virtual QCoro::Task<HttpResponse> respond(HttpRequest request) = 0;
};

}  // namespace vrex::backend
