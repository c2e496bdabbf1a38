#pragma once

#include "platform/backend/http/HttpMessage.h"
#include "platform/backend/http/RequestHead.h"
#include "platform/clock/Clock.h"

#include <QObject>

#include <memory>

class QTcpSocket;

namespace vrex::backend {

class LoopbackServer;
class RouteHandler;

// One client connection of the loopback server. It reads one request at a time: the head up to
// its limit, then the body the handler takes, never more; while the answer is pending it reads
// nothing, so what the client sends meanwhile waits in the socket's bounded buffer. A refusal
// closes the connection (what follows an unread body could not be told from the next request);
// before closing, it reads and drops a little more, so the client sees the answer instead of a
// reset.
class HttpConnection final : public QObject {
public:
    // Becomes the socket's child; the socket is deleted once the connection is closed.
    HttpConnection(QTcpSocket* socket, LoopbackServer& server);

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

    QTcpSocket* socket_;
    LoopbackServer& server_;
    Phase phase_ = Phase::head;
    QByteArray buffer_;  // the head so far, then the body; afterwards what came after it
    RequestHead head_;
    std::shared_ptr<RouteHandler> handler_;
    bool headRequest_ = false;
    bool sendingStopped_ = false;
    qint64 dropped_ = 0;
    clock::TimerHandle lingerTimer_;
};

}  // namespace vrex::backend
