#pragma once

#include <QTcpServer>
#include <QTcpSocket>

#include <map>

namespace vrex::testing {

// A loopback HTTP server of the test's own that answers each path as scripted: a whole answer, a
// part of one after which it goes silent (the connection stays open), or nothing at all.
class UpdateTestServer {
public:
    struct Answer {
        QByteArray status = "200 OK";
        QByteArray body;
        bool announceLength = true;       // send Content-Length (else the body ends with the connection)
        std::int64_t announcedLength = -1;  // a length other than the body's
        QByteArray extraHeaders;          // whole lines, each ending in "\r\n"
        bool stallAfterBody = false;      // keep the connection open after what was sent
    };

    UpdateTestServer()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                ++openConnections_;
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    --openConnections_;
                    buffers_.erase(socket);
                    socket->deleteLater();
                });
            }
        });
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    void serve(const QByteArray& path, Answer answer) { answers_[path] = std::move(answer); }
    int requestCount() const { return requests_; }
    // Connections the client has not closed yet.
    int openConnections() const { return openConnections_; }

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        ++requests_;
        const QByteArray path = buffer.split(' ').value(1);
        buffer.clear();
        const auto found = answers_.find(path);
        if (found == answers_.end()) return;  // never answers
        const Answer& a = found->second;
        QByteArray head = "HTTP/1.1 " + a.status + "\r\n" + a.extraHeaders;
        if (a.announceLength) {
            const std::int64_t length = a.announcedLength >= 0 ? a.announcedLength : a.body.size();
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        }
        head += "Connection: close\r\n\r\n";
        socket->write(head + a.body);
        if (!a.stallAfterBody) socket->disconnectFromHost();
    }

    std::map<QByteArray, Answer> answers_;
    std::map<QTcpSocket*, QByteArray> buffers_;
    int requests_ = 0;
    int openConnections_ = 0;
    // Last, so it goes first: its sockets report their end to the members above.
    QTcpServer server_;
};

}  // namespace vrex::testing
