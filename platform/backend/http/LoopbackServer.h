#pragma once

#include "platform/backend/http/HttpLimits.h"
#include "platform/backend/http/HttpMessage.h"
#include "platform/backend/http/HttpRouting.h"
#include "platform/backend/http/RouteHandler.h"

#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class QTcpServer;

namespace vrex::backend {

// The one HTTP/1.1 server of the embedded backend, on the loopback address only. It answers every
// request through the first handler that accepts it, and refuses requests whose Host header is
// not this server's (a page that rebinds its own name to 127.0.0.1 gets nothing) and plain posts
// from another origin (a web page's form). It reads requests itself so that none costs more than
// its limits (HttpLimits.h, and each handler's body limit): a head or body over them is refused
// from what was read so far. One request at a time is read on a connection; answers are written
// when ready, so a handler may wait; an answer for a connection that closed meanwhile is dropped.
class LoopbackServer final : public QObject, private HttpConnectionOwner {
    Q_OBJECT
public:
    explicit LoopbackServer(QObject* parent = nullptr);
    ~LoopbackServer() override;

    // Listens on 127.0.0.1 at `port` (0: any free port); false when that port is taken.
    bool listenOn(quint16 port);
    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>".
    QUrl baseUrl() const;

    void addHandler(std::shared_ptr<RouteHandler> handler);

    // The most bytes of one request the server ever held at once (what it took from the socket
    // and what the socket buffered for it).
    qint64 peakRequestBytes() const { return peakRequestBytes_; }

private:
    HttpRoute routeFor(const HttpRequest& head, qint64 contentLength) const override;
    void noteHeldBytes(qint64 bytes) override;

    bool hostIsOurs(const QByteArray& host) const;
    bool originIsOurs(const QByteArray& origin) const;

    QTcpServer* tcp_ = nullptr;
    quint16 port_ = 0;
    qint64 peakRequestBytes_ = 0;
    std::vector<std::shared_ptr<RouteHandler>> handlers_;
};

// The bytes of a whole HTTP/1.1 answer: status line, headers (with Content-Length and the
// headers every answer of ours carries), and the body unless the request was HEAD.
QByteArray serializeResponse(const HttpResponse& response, bool headRequest);
// The status line and headers of that answer, up to and with the blank line.
QByteArray serializeResponseHead(const HttpResponse& response);

}  // namespace vrex::backend
