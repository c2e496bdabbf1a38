/*
 * Accepts loopback connections, gives each socket an HttpConnection, and tells that connection
 * where a request goes. The connection calls routeFor with the parsed head: the Host is judged
 * first, then the origin of a plain post, and then the handlers are asked in the order they were
 * added. Answers get their common headers in serializeResponseHead. The port that listenOn
 * obtained is what the Host and origin checks compare against.
 */
#include "platform/backend/http/LoopbackServer.h"

#include "platform/backend/http/HttpConnection.h"
#include "platform/backend/http/HttpLogging.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace vrex::backend {

// The default level is warning, so the debug lines about refused requests stay silent until a
// logging rule turns them on.
Q_LOGGING_CATEGORY(lcBackendHttp, "vrex.backend.http", QtWarningMsg)

namespace {

const char* reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    case 421:
        return "Misdirected Request";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        // A status missing from the table still yields a well-formed status line; clients go by
        // the number, not the phrase.
        return "Status";
    }
}

}  // namespace

QByteArray serializeResponseHead(const HttpResponse& response)
{
    HttpResponse r = response;
    // What every answer of ours carries: no guessing of types, no caching unless the handler
    // says so, no referrer leaking a code or token onward unless the handler says otherwise.
    r.setHeader("X-Content-Type-Options", "nosniff");
    if (r.header("Referrer-Policy").isEmpty()) r.setHeader("Referrer-Policy", "no-referrer");
    if (r.header("Cache-Control").isEmpty()) r.setHeader("Cache-Control", "no-store");
    // The length is that of the body even for a HEAD request, whose answer leaves the body out. It
    // replaces a length the handler set itself.
    r.setHeader("Content-Length", QByteArray::number(r.body.size()));

    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
    for (const auto& [name, value] : r.headers) bytes += name + ": " + value + "\r\n";
    bytes += "\r\n";
    return bytes;
}

QByteArray serializeResponse(const HttpResponse& response, bool headRequest)
{
    QByteArray bytes = serializeResponseHead(response);
    if (!headRequest) bytes += response.body;
    return bytes;
}

LoopbackServer::LoopbackServer(QObject* parent) : QObject(parent) {}

LoopbackServer::~LoopbackServer()
{
    // Connections go while the handlers they may reach are still here.
    delete tcp_;
}

bool LoopbackServer::listenOn(quint16 port)
{
    auto tcp = std::make_unique<QTcpServer>();
    // The new server must listen before the old one is given up: on failure the old one, its port
    // and its connections stay as they were.
    if (!tcp->listen(QHostAddress::LocalHost, port)) return false;
    // Accepted sockets are children of their QTcpServer, and each HttpConnection is a child of its
    // socket, so this also ends the old connections.
    delete tcp_;
    tcp_ = tcp.release();
    tcp_->setParent(this);
    port_ = tcp_->serverPort();
    connect(tcp_, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = tcp_->nextPendingConnection()) {
            auto* connection = new HttpConnection(socket, static_cast<HttpConnectionOwner&>(*this));
            // Bytes that arrived before the connection listened for readyRead are picked up here.
            connection->readRequests();
        }
    });
    return true;
}

QUrl LoopbackServer::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port_);
    return url;
}

void LoopbackServer::addHandler(std::shared_ptr<RouteHandler> handler)
{
    handlers_.push_back(std::move(handler));
}

HttpRoute LoopbackServer::routeFor(const HttpRequest& head, qint64 contentLength) const
{
    if (!hostIsOurs(head.header("Host"))) return HttpRoute{nullptr, HttpResponse::text(421, "unknown host")};
    if (isPlainPostFromElsewhere(head, [this](const QByteArray& origin) { return originIsOurs(origin); })) {
        return HttpRoute{nullptr, HttpResponse::text(403, "posts from another origin are not taken")};
    }
    return routeAmong(handlers_, head, contentLength);
}

void LoopbackServer::noteHeldBytes(qint64 bytes)
{
    peakRequestBytes_ = std::max(peakRequestBytes_, bytes);
}

bool LoopbackServer::hostIsOurs(const QByteArray& host) const
{
    // The port is part of the match: with port 5000, "localhost:5000" passes, while "localhost"
    // alone or with another port does not.
    const QByteArray port = ':' + QByteArray::number(port_);
    return host == "127.0.0.1" + port || host.toLower() == "localhost" + port;
}

bool LoopbackServer::originIsOurs(const QByteArray& origin) const
{
    const QByteArray port = ':' + QByteArray::number(port_);
    const QByteArray lower = origin.toLower();
    return lower == "http://127.0.0.1" + port || lower == "http://localhost" + port;
}

}  // namespace vrex::backend
