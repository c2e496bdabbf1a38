#pragma once

#include "platform/backend/http/HttpMessage.h"
#include "platform/backend/http/RequestHead.h"
#include "platform/clock/Clock.h"

#include <QObject>

#include <memory>

class QTcpSocket;

namespace vrex::backend {

class HttpConnectionOwner;
class RouteHandler;

// One client connection of an HTTP server of ours (the loopback server, the shared server's front). It reads one request at a time: the head up to
// its limit, then the body the handler takes, never more; while the answer is pending it reads
// nothing, so what the client sends meanwhile waits in the socket's bounded buffer. A refusal
// closes the connection (what follows an unread body could not be told from the next request);
// before closing, it reads and drops a little more, so the client sees the answer instead of a
// reset. When its owner sets a time limit, a request not complete within it is answered 408 and
// the connection closed (an idle one is closed without an answer). Over TLS the close is the
// protocol's own, so the client still reads the whole answer.
class HttpConnection final : public QObject {
public:
    // Becomes the socket's child; the socket is deleted once the connection is closed.
    HttpConnection(QTcpSocket* socket, HttpConnectionOwner& owner);

    // Reads on as far as the bytes at hand allow.
    void readRequests();
    // The handler's answer to the pending request.
    void deliver(const HttpResponse& response);

private:
    enum class Phase { head, body, answering, closing };

    bool takeHead();  // false: the head is not complete yet
    bool takeBody();  // false: the body is not complete yet
    void answerAndGoOn(const HttpResponse& response, bool close);
    void write(HttpResponse response, bool close);
    void closeAfterWriting();
    void stopSending();
    void dropInput();
    void noteHeldBytes();
    void startRequestClock();
    void requestTimedOut();

    QTcpSocket* socket_;
    HttpConnectionOwner& owner_;
    Phase phase_ = Phase::head;
    QByteArray buffer_;  // the head so far, then the body; afterwards what came after it
    RequestHead head_;
    std::shared_ptr<RouteHandler> handler_;
    bool headRequest_ = false;
    bool sendingStopped_ = false;
    qint64 dropped_ = 0;
    clock::TimerHandle lingerTimer_;
    clock::TimerHandle requestTimer_;
};

}  // namespace vrex::backend
