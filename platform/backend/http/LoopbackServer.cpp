#include "platform/backend/http/LoopbackServer.h"

#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace vrex::backend {

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "UNKNOWN";
    }
}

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
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    case 421:
        return "Misdirected Request";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

HttpRequest copyOf(const QHttpServerRequest& request)
{
    HttpRequest copy;
    copy.method = methodName(request.method());
    copy.encodedPath = request.url().path(QUrl::FullyEncoded);
    copy.encodedQuery = request.url().query(QUrl::FullyEncoded).toLatin1();
    copy.headers = request.headers();
    copy.body = request.body();
    return copy;
}

void send(const QPointer<QTcpSocket>& socket, const HttpResponse& response, bool headRequest)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    socket->write(serializeResponse(response, headRequest));
}

QCoro::Task<> answer(std::shared_ptr<RouteHandler> handler, HttpRequest request, QPointer<QTcpSocket> socket)
{
    const bool head = request.method == "HEAD";
    HttpResponse response;
    try {
        response = co_await handler->respond(std::move(request));
    } catch (...) {
        response = HttpResponse::text(500, "internal error");
    }
    send(socket, response, head);
}

}  // namespace

QByteArray serializeResponse(const HttpResponse& response, bool headRequest)
{
    HttpResponse r = response;
    // What every answer of ours carries: no guessing of types, no caching unless the handler
    // says so, no referrer leaking a code or token onward.
    r.setHeader("X-Content-Type-Options", "nosniff");
    r.setHeader("Referrer-Policy", "no-referrer");
    if (r.header("Cache-Control").isEmpty()) r.setHeader("Cache-Control", "no-store");
    r.setHeader("Content-Length", QByteArray::number(r.body.size()));

    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
    for (const auto& [name, value] : r.headers) bytes += name + ": " + value + "\r\n";
    bytes += "\r\n";
    if (!headRequest) bytes += r.body;
    return bytes;
}

LoopbackServer::LoopbackServer(QObject* parent) : QAbstractHttpServer(parent) {}

LoopbackServer::~LoopbackServer() = default;

bool LoopbackServer::listenOn(quint16 port)
{
    auto* tcp = new QTcpServer(this);
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        delete tcp;
        return false;
    }
    port_ = tcp->serverPort();
    bind(tcp);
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

bool LoopbackServer::hostIsOurs(const QByteArray& host) const
{
    const QByteArray port = ':' + QByteArray::number(port_);
    return host == "127.0.0.1" + port || host.toLower() == "localhost" + port;
}

bool LoopbackServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    HttpRequest copy = copyOf(request);
    const bool head = copy.method == "HEAD";
    const QPointer<QTcpSocket> target = socket;
    if (!hostIsOurs(copy.header("Host"))) {
        send(target, HttpResponse::text(421, "unknown host"), head);
        return true;
    }
    for (const auto& handler : handlers_) {
        if (handler->accepts(copy)) {
            answer(handler, std::move(copy), target);
            return true;
        }
    }
    send(target, HttpResponse::text(404, "not found"), head);
    return true;
}

void LoopbackServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    send(socket, HttpResponse::text(404, "not found"), request.method() == QHttpServerRequest::Method::Head);
}

}  // namespace vrex::backend
