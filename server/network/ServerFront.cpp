/*
 * Accepts connections on one port and sorts each by its first request into plain HTTP or a
 * WebSocket channel. start() prepares TLS, the listener, the host names and the WebSocket server;
 * after that each descriptor goes through incoming() to a gate, which peeks at the request and
 * calls serveHttp() or openChannel(). Channels come back through takeChannels(), which counts them
 * and passes them to the channel handler. HTTP requests are judged by routeFor(). Accepting is
 * paused and resumed through the spread, which also hears the count of open channels.
 */
#include "server/network/ServerFront.h"

#include "server/network/AcceptSpread.h"

#include "platform/backend/http/HttpConnection.h"
#include "platform/backend/http/HttpLimits.h"
#include "platform/backend/http/LoopbackServer.h"
#include "platform/clock/Clock.h"
#include "server/network/FirstRequest.h"
#include "server/network/NetworkLogging.h"
#include "server/network/ServerTls.h"

#include <QSslSocket>
#include <QTcpServer>
#include <QWebSocket>
#include <QWebSocketServer>

namespace vrex::server {

// The level starts at info, so the debug lines below appear only when logging rules turn them on.
Q_LOGGING_CATEGORY(lcServerNetwork, "vrex.server.network", QtInfoMsg)

namespace {

// Hands each accepted descriptor to the front, which makes the socket (plain or TLS) itself.
class FrontListener final : public QTcpServer {
public:
    FrontListener(std::function<void(qintptr)> incoming, QObject* parent)
        : QTcpServer(parent), incoming_(std::move(incoming))
    {
    }

protected:
    // QTcpServer's own version would make a QTcpSocket and queue it as pending. This one does
    // neither, so incoming() alone decides what becomes of the descriptor.
    void incomingConnection(qintptr descriptor) override { incoming_(descriptor); }

private:
    std::function<void(qintptr)> incoming_;
};

}  // namespace

// Watches a new connection until its first request head has arrived (peeked, not taken), then
// gives it to the HTTP reading or to the channel's handshake. Its time limit covers the TLS
// handshake and that head: a client that does neither is cut off.
class FrontConnectionGate final : public QObject {
public:
    // The gate is a child of the socket it watches, so socket_ stays valid for the gate's life and
    // a closed connection takes its gate along.
    FrontConnectionGate(QTcpSocket* socket, ServerFront& front) : QObject(socket), socket_(socket), front_(front)
    {
        // The request is only peeked at, so its bytes stay in the buffer; this bounds how much a
        // client can pile up there. openChannel() lifts the bound again.
        socket_->setReadBufferSize(backend::kSocketReadBufferBytes);
        timer_ = clock::Clock::current().singleShot(front_.options_.requestTimeLimit, [this] { timedOut(); });
        connect(socket_, &QTcpSocket::readyRead, this, [this] { look(); });
    }

    void look()
    {
        const FirstRequest first = classifyFirstRequest(socket_->peek(backend::kMaxRequestHeadBytes + 4));
        if (first.kind == FirstRequest::Kind::incomplete) return;
        QTcpSocket* socket = socket_;
        ServerFront& front = front_;
        // A channel request that is not admitted goes to the HTTP reading, where routeFor()
        // answers it with the reason.
        const bool channel = first.kind == FirstRequest::Kind::channel && front.admitsChannel(first.head.request);
        // The gate goes before the socket has a new reader; its timer with it.
        disconnect(socket, nullptr, this, nullptr);
        timer_.cancel();
        // Deferred, because look() may be running from a signal delivered to this very gate.
        deleteLater();
        if (channel) {
            front.openChannel(socket);
        } else {
            front.serveHttp(socket);
        }
    }

private:
    void timedOut()
    {
        // From here a late head or a late end of the TLS handshake no longer reaches look(), which
        // could otherwise hand over a socket that is being closed.
        disconnect(socket_, nullptr, this, nullptr);
        // A plain socket counts as in session from the start, a TLS one only once encrypted. An
        // answer is written only to a client that is in session and has sent something; any other
        // is just dropped.
        const bool inSession = qobject_cast<QSslSocket*>(socket_) == nullptr || static_cast<QSslSocket*>(socket_)->isEncrypted();
        if (!inSession || socket_->bytesAvailable() == 0) {
            qCDebug(lcServerNetwork) << "cut off a connection that sent no request in time";
            socket_->abort();
            return;
        }
        qCDebug(lcServerNetwork) << "refused a first request that did not complete in time";
        backend::HttpResponse timeout = backend::HttpResponse::text(408, "request timeout");
        timeout.setHeader("Connection", "close");
        socket_->write(backend::serializeResponse(timeout, false));
        // Unlike abort(), this lets the written answer go out before the connection closes.
        socket_->disconnectFromHost();
    }

    QTcpSocket* socket_;
    ServerFront& front_;
    clock::TimerHandle timer_;
};

// Gives -1 before start() has succeeded, the same value that tells ServerFrontOptions to listen by
// itself.
qintptr ServerFront::listeningSocket() const
{
    return listener_ ? listener_->socketDescriptor() : -1;
}

// May be called before start(): the callbacks given to the spread check listener_ for null, and
// start() asks the spread whether to pause the new listener.
void ServerFront::pauseAccepting()
{
    spread_->hold();
}

void ServerFront::resumeAccepting()
{
    spread_->release();
}

ServerFront::ServerFront(ServerFrontOptions options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      spread_(std::make_unique<AcceptSpread>(
          AcceptSpreadOptions{.processes = options_.processes},
          [this] {
              if (listener_) listener_->pauseAccepting();
          },
          [this] {
              if (listener_) listener_->resumeAccepting();
          }))
{
}

ServerFront::~ServerFront()
{
    // Connections go while the handlers they may reach are still here.
    spread_.reset();
    // Accepted sockets are made as children of the listener, so those that still are go with it,
    // together with their gates.
    delete listener_;
    delete channels_;
}

// A second call after success changes nothing. A failed call leaves no listener and no TLS
// configuration behind, so start() can be tried again.
bool ServerFront::start(QString* error)
{
    if (listener_) return true;
    const bool hasCertificate = !options_.certificateFile.isEmpty();
    if (hasCertificate != !options_.keyFile.isEmpty()) {
        if (error) *error = QStringLiteral("TLS needs both a certificate file and its key file");
        return false;
    }
    if (hasCertificate) {
        tls_ = loadServerTls(options_.certificateFile, options_.keyFile, error);
        if (!tls_) return false;
    } else if (!options_.address.isLoopback()) {
        if (error) {
            *error = QStringLiteral("listening on %1 needs a certificate and its key: without TLS the server takes "
                                    "only a loopback address")
                         .arg(options_.address.toString());
        }
        return false;
    }

    auto listener = std::make_unique<FrontListener>([this](qintptr descriptor) { incoming(descriptor); }, nullptr);
    // A descriptor handed down replaces listening on address and port, but the address still
    // counts for the loopback rule above and for the host names below.
    const bool listening = options_.listeningSocket >= 0 ? listener->setSocketDescriptor(options_.listeningSocket)
                                                         : listener->listen(options_.address, options_.port);
    if (!listening) {
        if (error) {
            *error = QStringLiteral("cannot listen on %1 port %2: %3")
                         .arg(options_.address.toString())
                         .arg(options_.port)
                         .arg(listener->errorString());
        }
        // Otherwise isSecure() and baseUrl() would speak of TLS for a front that is not listening.
        tls_.reset();
        return false;
    }
    listener_ = listener.release();
    listener_->setParent(this);
    // Held before it listened (until the other processes serve too): it waits from the start.
    if (!spread_->accepting()) listener_->pauseAccepting();
    port_ = listener_->serverPort();
    hosts_ = HostCheck(options_.publicHosts, options_.address, port_, isSecure());

    // The sockets it is given are already TLS where the front is: to it they are plain.
    channels_ = new QWebSocketServer(QStringLiteral("vrex-server"), QWebSocketServer::NonSecureMode, this);
    channels_->setHandshakeTimeout(options_.requestTimeLimit);
    connect(channels_, &QWebSocketServer::newConnection, this, [this] { takeChannels(); });
    return true;
}

QUrl ServerFront::baseUrl() const
{
    QUrl url;
    url.setScheme(isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
    const QString first = options_.publicHosts.isEmpty() ? QString() : options_.publicHosts.first().trimmed();
    if (first.isEmpty()) {
        url.setHost(options_.address.toString());
        url.setPort(port_);
        return url;
    }
    // A public name may carry the port clients use ("name:8443").
    const QUrl named(QStringLiteral("//") + first);
    url.setHost(named.host());
    // The argument is only the fallback: name:8443 keeps 8443, a bare name gets the listening
    // port.
    url.setPort(named.port(port_));
    return url;
}

void ServerFront::addHandler(std::shared_ptr<backend::RouteHandler> handler)
{
    handlers_.push_back(std::move(handler));
}

void ServerFront::setChannelHandler(ChannelHandler handler)
{
    channelHandler_ = std::move(handler);
}

void ServerFront::incoming(qintptr descriptor)
{
    if (!tls_) {
        auto* socket = new QTcpSocket(listener_);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto* gate = new FrontConnectionGate(socket, *this);
        // Serves a head that is already buffered; otherwise readyRead calls look() again.
        gate->look();
        return;
    }
    auto* socket = new QSslSocket(listener_);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Must come before startServerEncryption(), as the handshake uses the configuration set by
    // then.
    socket->setSslConfiguration(*tls_);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError error) {
        // A failed handshake (a client that does not trust us, speaks no TLS or an old version).
        if (!socket->isEncrypted() && error != QAbstractSocket::RemoteHostClosedError) {
            qCDebug(lcServerNetwork) << "a TLS handshake failed:" << socket->errorString();
        }
        if (!socket->isEncrypted()) socket->abort();
    });
    auto* gate = new FrontConnectionGate(socket, *this);
    // The gate is the context object, so this connection ends when the gate lets go of the socket.
    connect(socket, &QSslSocket::encrypted, gate, [gate] { gate->look(); });
    socket->startServerEncryption();
}

// Browsers send Origin with a WebSocket handshake, so its mere presence refuses the channel, even
// when it names this server.
bool ServerFront::admitsChannel(const backend::HttpRequest& head) const
{
    return hosts_.isOurs(head.header("Host")) && !hasHeaderField(head, "Origin");
}

// The order matters: the host is judged first, then the channel's path, then posts from other
// origins, and only what passes reaches the handlers. A null handler with a response is a refusal.
backend::HttpRoute ServerFront::routeFor(const backend::HttpRequest& head, qint64 contentLength) const
{
    if (!hosts_.isOurs(head.header("Host"))) return backend::HttpRoute{nullptr, backend::HttpResponse::text(421, "unknown host")};
    if (isChannelPath(head)) {
        // A channel that reaches the HTTP reading was not admitted, or came after other requests.
        if (hasHeaderField(head, "Origin")) {
            return backend::HttpRoute{nullptr, backend::HttpResponse::text(403, "no web page opens a channel")};
        }
        if (isChannelUpgrade(head)) {
            return backend::HttpRoute{nullptr,
                                      backend::HttpResponse::text(400, "a channel opens as the first request of a connection")};
        }
        return backend::HttpRoute{nullptr, backend::HttpResponse::text(426, "the channel is a WebSocket")};
    }
    // Browsers send simple form posts to other origins without asking first, so they have to be
    // refused here.
    if (isPlainPostFromElsewhere(head, [this](const QByteArray& origin) { return hosts_.isOurOrigin(origin); })) {
        return backend::HttpRoute{nullptr, backend::HttpResponse::text(403, "posts from another origin are not taken")};
    }
    return backend::routeAmong(handlers_, head, contentLength);
}

void ServerFront::serveHttp(QTcpSocket* socket)
{
    auto* connection = new backend::HttpConnection(socket, static_cast<backend::HttpConnectionOwner&>(*this));
    // Called at once because the peeked bytes are already buffered, and no further readyRead is
    // certain to announce them.
    connection->readRequests();
}

void ServerFront::openChannel(QTcpSocket* socket)
{
    // The handshake reads the request the gate only peeked at; from now on the WebSocket owns
    // the socket and ends it.
    disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    disconnect(socket, &QAbstractSocket::errorOccurred, socket, nullptr);
    // Zero means no limit; takeChannels() bounds the channel by message and frame size instead.
    socket->setReadBufferSize(0);
    // Answers are small and each is awaited: none waits for the client's acknowledgement of the last.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Without this, deleting the listener would delete the socket under its WebSocket.
    socket->setParent(nullptr);
    channels_->handleConnection(socket);
}

void ServerFront::takeChannels()
{
    while (channels_->hasPendingConnections()) {
        std::unique_ptr<QWebSocket> channel(channels_->nextPendingConnection());
        if (!channel) continue;
        // The unique_ptr is to be the sole owner; with a parent left, channels_ would delete the
        // socket too.
        channel->setParent(nullptr);
        channel->setMaxAllowedIncomingMessageSize(options_.channelMessageBytes);
        channel->setMaxAllowedIncomingFrameSize(options_.channelMessageBytes);
        ++sessions_;
        // The count falls when the WebSocket is destroyed, whoever owns it by then. With this
        // front as context, nothing is called once the front is gone.
        connect(channel.get(), &QObject::destroyed, this, [this] { --sessions_; });
        spread_->sessionOpened(sessions_);
        if (!channelHandler_) {
            channel->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("no channels here"));
            // Destroyed in a later turn of the loop, which also takes it off the count again.
            channel.release()->deleteLater();
            continue;
        }
        channelHandler_(std::move(channel));
    }
}

}  // namespace vrex::server
