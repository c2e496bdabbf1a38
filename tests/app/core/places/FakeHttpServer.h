/*
 * Collects the bytes of each connection until a whole request is there, records it, asks the
 * handler for an answer and writes that back as JSON. Everything runs in Qt signals, so the event
 * loop must turn while a test waits for a reply. A connection carries one request and is closed
 * after its answer; a held answer keeps it open until release(). Without a handler, requests get a
 * 404 with an empty object.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 standing in for the places proxy and Google's Places API:
// it records every request and answers through the test's handler, at once or when released.
#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <vector>

namespace vrex::testing {

struct FakeHttpRequest {
    QByteArray verb;
    QByteArray target;  // path and query, as sent
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    // A body that isn't a JSON object gives an empty object.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // The target lacks scheme and host, so a dummy host makes it a full URL that QUrl can split.
    // "/a%20b?x=1" gives "/a b".
    QString path() const { return QUrl::fromEncoded("http://x" + target).path(); }
};

struct FakeHttpAnswer {
    int status = 200;
    QByteArray body;
    // A held answer waits for release().
    bool hold = false;

    static FakeHttpAnswer json(int status, const QJsonObject& object)
    {
        return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), false};
    }
};

class FakeHttpServer {
public:
    using Handler = std::function<FakeHttpAnswer(const FakeHttpRequest&)>;

    FakeHttpServer()
    {
        // Port 0 lets the system pick a free port, which base() then reports.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal may stand for several waiting connections, so all of them are taken.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const std::vector<FakeHttpRequest>& requests() const { return requests_; }
    int count() const { return static_cast<int>(requests_.size()); }
    int held() const { return static_cast<int>(held_.size()); }

    // Sends every held answer.
    void release()
    {
        // The list is moved out first, so that an answer held during the sending joins a new list
        // and doesn't disturb this loop.
        auto held = std::move(held_);
        held_.clear();
        for (auto& [socket, answer] : held) {
            // The pointer is null if the client hung up and its socket was deleted meanwhile.
            if (socket) send(socket, answer);
        }
    }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        // A request can arrive in pieces. What came so far stays in the buffer for the next
        // readyRead.
        if (headerEnd < 0) return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        FakeHttpRequest request;
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        request.verb = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = request.header("content-length").toInt();
        // The 4 is the blank line's "\r\n\r\n": with headerEnd 100 and a length of 20, 124 bytes
        // are needed. A missing length counts as 0.
        if (buffer.size() < headerEnd + 4 + length) return;
        request.body = buffer.mid(headerEnd + 4, length);
        // This ends the life of the buffer reference, so the body must be copied out before.
        buffers_.remove(socket);
        requests_.push_back(request);
        const FakeHttpAnswer answer = handler_ ? handler_(request) : FakeHttpAnswer{404, "{}", false};
        if (answer.hold) {
            held_.push_back({QPointer<QTcpSocket>(socket), answer});
        } else {
            send(socket, answer);
        }
    }

    static void send(QTcpSocket* socket, const FakeHttpAnswer& answer)
    {
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n" +
                           "Content-Type: application/json; charset=utf-8\r\n" +
                           "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n" +
                           "Connection: close\r\n\r\n" + answer.body;
        socket->write(reply);
        // Qt closes the socket only after the pending bytes are written, so the reply isn't cut
        // off.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    Handler handler_;
    std::vector<FakeHttpRequest> requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    std::vector<std::pair<QPointer<QTcpSocket>, FakeHttpAnswer>> held_;
};

}  // namespace vrex::testing
