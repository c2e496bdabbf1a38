#pragma once

#include "platform/backend/http/HttpMessage.h"
#include "platform/backend/http/RouteHandler.h"

#include <QAbstractHttpServer>
#include <QUrl>

#include <memory>
#include <vector>

namespace vrex::backend {

// The one HTTP server of the embedded backend, on the loopback address only. It answers every
// request through the first handler that accepts it, and refuses requests whose Host header is
// not this server's (a page that rebinds its own name to 127.0.0.1 gets nothing). Answers are
// written when ready, so a handler may wait; an answer for a connection that closed meanwhile is
// dropped.
class LoopbackServer final : public QAbstractHttpServer {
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

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    bool hostIsOurs(const QByteArray& host) const;

    quint16 port_ = 0;
    std::vector<std::shared_ptr<RouteHandler>> handlers_;
};

// The bytes of a whole HTTP/1.1 answer: status line, headers (with Content-Length and the
// headers every answer of ours carries), and the body unless the request was HEAD.
QByteArray serializeResponse(const HttpResponse& response, bool headRequest);

}  // namespace vrex::backend
