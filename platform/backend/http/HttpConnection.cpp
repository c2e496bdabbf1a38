#include "platform/backend/http/HttpConnection.h"

#include "platform/backend/http/HttpLimits.h"
#include "platform/backend/http/HttpLogging.h"
#include "platform/backend/http/HttpRouting.h"
#include "platform/backend/http/LoopbackServer.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace vrex::backend {

namespace {

HttpResponse httpRefusal(int status)
{
    const char* text = status == 431   ? "request header block too large"
                       : status == 411 ? "a body needs a Content-Length"
                       : status == 505 ? "HTTP/1.1 only"
                                       : "bad request";
    return HttpResponse::text(status, text);
}

QCoro::Task<> answerThrough(std::shared_ptr<RouteHandler> handler, HttpRequest request, QPointer<HttpConnection> connection)
{
    HttpResponse response;
    try {
        response = co_await handler->respond(std::move(request));
    } catch (...) {
        // The exception's text may carry a token or a code: it stays out of the log.
        qCWarning(lcBackendHttp) << "a route handler failed; answered 500";
        response = HttpResponse::text(500, "internal error");
    }
    if (connection) connection->deliver(response);
}

}  // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, HttpConnectionOwner& owner) : QObject(socket), socket_(socket), owner_(owner)
{
    socket_->setReadBufferSize(kSocketReadBufferBytes);
    connect(socket_, &QTcpSocket::readyRead, this, [this] { readRequests(); });
    connect(socket_, &QTcpSocket::disconnected, socket_, &QObject::deleteLater);
    startRequestClock();
}

void HttpConnection::startRequestClock()
{
    const auto limit = owner_.requestTimeLimit();
    if (!limit) return;
    requestTimer_ = clock::Clock::current().singleShot(*limit, [this] { requestTimedOut(); });
}

void HttpConnection::requestTimedOut()
{
    if (phase_ != Phase::head && phase_ != Phase::body) return;
    if (socket_->state() != QAbstractSocket::ConnectedState) return;
    if (phase_ == Phase::head && buffer_.isEmpty() && socket_->bytesAvailable() == 0) {
        // An idle connection between requests: nothing was asked, so nothing is answered.
        qCDebug(lcBackendHttp) << "closed an idle connection";
        closeAfterWriting();
        return;
    }
    qCDebug(lcBackendHttp) << "refused a request that did not complete in time";
    answerAndGoOn(HttpResponse::text(408, "request timeout"), true);
}

void HttpConnection::readRequests()
{
    for (;;) {
        if (socket_->state() != QAbstractSocket::ConnectedState) return;
        switch (phase_) {
        case Phase::head:
            if (!takeHead()) return;
            break;
        case Phase::body:
            if (!takeBody()) return;
            break;
        case Phase::answering:
            return;
        case Phase::closing:
            dropInput();
            return;
        }
    }
}

bool HttpConnection::takeHead()
{
    qsizetype end = buffer_.indexOf("\r\n\r\n");
    while (end < 0 && buffer_.size() < kMaxRequestHeadBytes && socket_->bytesAvailable() > 0) {
        const qsizetype searchFrom = std::max<qsizetype>(0, buffer_.size() - 3);
        buffer_ += socket_->read(std::min<qint64>(kMaxRequestHeadBytes - buffer_.size(), socket_->bytesAvailable()));
        noteHeldBytes();
        end = buffer_.indexOf("\r\n\r\n", searchFrom);
    }
    if (end < 0) {
        if (buffer_.size() < kMaxRequestHeadBytes) return false;
        qCDebug(lcBackendHttp) << "refused a request head over" << kMaxRequestHeadBytes << "bytes";
        answerAndGoOn(httpRefusal(431), true);
        return true;
    }

    head_ = parseRequestHead(buffer_.left(end));
    buffer_.remove(0, end + 4);
    if (head_.refusal != 0) {
        qCDebug(lcBackendHttp) << "refused a request head:" << head_.refusal;
        answerAndGoOn(httpRefusal(head_.refusal), true);
        return true;
    }
    headRequest_ = head_.request.method == "HEAD";
    HttpRoute route = owner_.routeFor(head_.request, head_.contentLength);
    if (route.refusal) {
        qCDebug(lcBackendHttp) << "refused a request:" << route.refusal->status;
        // Its unread body could not be told from the next request; a client that asked for
        // the wrong host or sent from another origin gets nothing more here either.
        answerAndGoOn(*route.refusal, true);
        return true;
    }
    handler_ = std::move(route.handler);
    phase_ = Phase::body;
    if (head_.expectsContinue && buffer_.size() < head_.contentLength) socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
    buffer_.reserve(head_.contentLength);
    return true;
}

bool HttpConnection::takeBody()
{
    const qint64 missing = head_.contentLength - buffer_.size();
    if (missing > 0 && socket_->bytesAvailable() > 0) {
        buffer_ += socket_->read(std::min(missing, socket_->bytesAvailable()));
        noteHeldBytes();
    }
    if (buffer_.size() < head_.contentLength) return false;

    // The body moves into the request: the server keeps no copy of it.
    HttpRequest request = std::move(head_.request);
    QByteArray next = buffer_.mid(head_.contentLength);  // what came with the head, at most its limit
    request.body = std::move(buffer_);
    request.body.truncate(head_.contentLength);
    buffer_ = std::move(next);
    phase_ = Phase::answering;
    requestTimer_.cancel();
    answerThrough(std::move(handler_), std::move(request), QPointer<HttpConnection>(this));
    return true;
}

void HttpConnection::deliver(const HttpResponse& response)
{
    if (phase_ != Phase::answering || socket_->state() != QAbstractSocket::ConnectedState) return;
    answerAndGoOn(response, !head_.keepAlive);
    // The next request is read in a later turn: a handler that answered at once must not make
    // a long run of pipelined requests one deep call chain.
    if (phase_ == Phase::head) QMetaObject::invokeMethod(this, [this] { readRequests(); }, Qt::QueuedConnection);
}

void HttpConnection::answerAndGoOn(const HttpResponse& response, bool close)
{
    write(response, close);
    if (close) {
        closeAfterWriting();
        return;
    }
    phase_ = Phase::head;
    head_ = RequestHead();
    handler_.reset();
    headRequest_ = false;
    startRequestClock();
}

void HttpConnection::write(HttpResponse response, bool close)
{
    if (close) response.setHeader("Connection", "close");
    socket_->write(serializeResponseHead(response));
    if (!headRequest_) socket_->write(response.body);
}

void HttpConnection::closeAfterWriting()
{
    phase_ = Phase::closing;
    buffer_ = QByteArray();
    head_ = RequestHead();
    handler_.reset();
    requestTimer_.cancel();
    // A client that neither reads nor closes is cut off after a while.
    const QPointer<QTcpSocket> socket = socket_;
    lingerTimer_ = clock::Clock::current().singleShot(kMaxLingerTime, [socket] {
        if (socket) socket->abort();
    });
    connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
        if (socket_->bytesToWrite() == 0) stopSending();
    });
    socket_->flush();
    if (socket_->bytesToWrite() == 0) stopSending();
    dropInput();
}

void HttpConnection::stopSending()
{
    if (sendingStopped_ || socket_->state() != QAbstractSocket::ConnectedState) return;
    sendingStopped_ = true;
    if (auto* tls = qobject_cast<QSslSocket*>(socket_); tls && tls->isEncrypted()) {
        // Shutting the descriptor would cut the TLS stream short: its own close goes after the
        // answer, and the client closes in turn.
        tls->disconnectFromHost();
        return;
    }
#ifdef Q_OS_UNIX
    // The client sees the end of the answer and closes; until then what it still sends is
    // dropped, so its answer is not lost to a reset.
    ::shutdown(static_cast<int>(socket_->socketDescriptor()), SHUT_WR);
#else
    socket_->disconnectFromHost();
#endif
}

void HttpConnection::dropInput()
{
    while (socket_->state() == QAbstractSocket::ConnectedState && socket_->bytesAvailable() > 0) {
        dropped_ += socket_->skip(socket_->bytesAvailable());
        if (dropped_ > kMaxDiscardedBytes) {
            socket_->abort();
            return;
        }
    }
}

void HttpConnection::noteHeldBytes()
{
    owner_.noteHeldBytes(buffer_.size() + socket_->bytesAvailable());
}

}  // namespace vrex::backend
