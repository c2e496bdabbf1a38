#pragma once

#include "platform/backend/http/HttpRouting.h"
#include "platform/backend/http/RouteHandler.h"
#include "server/network/HostCheck.h"

#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace vrex::server {

class AcceptSpread;

struct ServerFrontOptions {
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;  // 0: any free port
    // The names clients reach the server by (HostCheck), besides the listen address.
    QStringList publicHosts;
    // PEM files (ServerTls.h). With them every connection is TLS; without them only a loopback
    // address is taken.
    QString certificateFile;
    QString keyFile;
    // How long a connection may take to finish its TLS handshake and deliver a request.
    std::chrono::milliseconds requestTimeLimit{std::chrono::seconds(30)};
    // The largest message a channel takes (and frame, as no client of ours splits a message);
    // a longer one closes that channel with "too much data" before it is held whole.
    quint64 channelMessageBytes = 16 * 1024 * 1024;
    // A socket listening already (another process of the server made it and handed it down): the
    // front accepts on it in place of listening on address and port.
    qintptr listeningSocket = -1;
    // The processes that accept on the port side by side (the `processes` setting): with more
    // than one, each spreads the sessions (AcceptSpread).
    int processes = 1;
};

// The shared server's one port for HTTP and the channel. It accepts TCP connections, does TLS
// when a certificate is set, and reads each request itself with the same reading and limits as
// the loopback server (HttpConnection): one Host check (HostCheck), each handler's body limit, the
// head limit, and the time limit of a request that never completes. A connection whose first
// request is a WebSocket upgrade on the channel's path, for one of our hosts and from no browser
// page (no Origin), is handed whole to Qt's WebSocket handshake and the socket it makes to the
// channel handler; every other request goes to the first route handler that accepts it.
class ServerFront final : public QObject, private backend::HttpConnectionOwner {
    Q_OBJECT
public:
    using ChannelHandler = std::function<void(std::unique_ptr<QWebSocket>)>;

    explicit ServerFront(ServerFrontOptions options, QObject* parent = nullptr);
    ~ServerFront() override;

    // Loads the certificate and listens; false with the reason in `error` (a plain listen on an
    // address that is not loopback, unreadable TLS files, a taken port).
    bool start(QString* error);
    bool isSecure() const { return tls_.has_value(); }
    quint16 port() const { return port_; }
    // The listening socket's descriptor, for processes that serve it beside this one.
    qintptr listeningSocket() const;
    // While paused, new connections wait in the system's queue (for the other processes, or for
    // this one once it goes on).
    void pauseAccepting();
    void resumeAccepting();
    // Where clients reach the server: https (or http) at the first public host name, else the
    // listen address, with the port.
    QUrl baseUrl() const;

    void addHandler(std::shared_ptr<backend::RouteHandler> handler);
    // Takes every channel opened from now on; without one a channel is closed at once.
    void setChannelHandler(ChannelHandler handler);

private:
    friend class FrontConnectionGate;

    backend::HttpRoute routeFor(const backend::HttpRequest& head, qint64 contentLength) const override;
    std::optional<std::chrono::milliseconds> requestTimeLimit() const override { return options_.requestTimeLimit; }

    void incoming(qintptr descriptor);
    bool admitsChannel(const backend::HttpRequest& head) const;
    void serveHttp(QTcpSocket* socket);
    void openChannel(QTcpSocket* socket);
    void takeChannels();

    ServerFrontOptions options_;
    std::optional<QSslConfiguration> tls_;
    HostCheck hosts_;
    quint16 port_ = 0;
    QTcpServer* listener_ = nullptr;
    QWebSocketServer* channels_ = nullptr;
    std::unique_ptr<AcceptSpread> spread_;
    int sessions_ = 0;  // channels open
    std::vector<std::shared_ptr<backend::RouteHandler>> handlers_;
    ChannelHandler channelHandler_;
};

}  // namespace vrex::server
