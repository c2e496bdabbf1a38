#pragma once

#include "platform/backend/http/HttpMessage.h"
#include "platform/backend/http/RouteHandler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::backend {

// Where a request goes once its head is read: a handler, or an answer that refuses it.
struct HttpRoute {
    std::shared_ptr<RouteHandler> handler;
    std::optional<HttpResponse> refusal;
};

// What a connection (HttpConnection) asks of the server it belongs to. The loopback server and
// the shared server's front read requests the same way and differ only in these answers.
class HttpConnectionOwner {
public:
    virtual ~HttpConnectionOwner() = default;
    // Where a request goes, judged from its head before its body is read.
    virtual HttpRoute routeFor(const HttpRequest& head, qint64 contentLength) const = 0;
    // The bytes of one request held at this moment (what was taken and what the socket buffers).
    virtual void noteHeldBytes(qint64 bytes) { Q_UNUSED(bytes); }
    // How long a connection may take to deliver one whole request, counted from its opening or
    // from its last answer; none: as long as it likes (a loopback client is on this machine).
    virtual std::optional<std::chrono::milliseconds> requestTimeLimit() const { return std::nullopt; }
};

// The first handler that accepts the request, or the refusal: 413 when its body is over that
// handler's limit, 404 when none accepts it.
HttpRoute routeAmong(const std::vector<std::shared_ptr<RouteHandler>>& handlers, const HttpRequest& head,
                     qint64 contentLength);

// Whether this is a post a browser page of another origin could send without asking first (a form,
// or fetch in no-cors mode): a POST of such a body type with an Origin that `originIsOurs` refuses.
// A client that is no browser sends no Origin.
bool isPlainPostFromElsewhere(const HttpRequest& head, const std::function<bool(const QByteArray&)>& originIsOurs);

}  // namespace vrex::backend
