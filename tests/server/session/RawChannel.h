/*
 * Two test clients that drive the server's WebSocket channel from below the network client. One
 * sends any message or raw frame and keeps each decoded answer; the other makes its handshake on a
 * bare TCP socket and then leaves what the server sends unread. Answers pile up in a list while
 * the event loop runs, and a request finds its own by the id the answer repeats. A test normally
 * says hello first and sends its requests after it.
 */
#pragma once

#include "platform/firestore/wire/FrameCheck.h"
#include "platform/firestore/wire/WireMessages.h"
#include "tests/support/EventLoop.h"

#include <QCborMap>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vrex::server::testing {

namespace wire = firestore::wire;

// A client that speaks the channel by hand, to send what the network engine never would.
class RawChannel {
public:
    explicit RawChannel(const QUrl& url)
    {
        // The socket is the context of both handlers, so they end with it. The members they write
        // to are declared before it and are therefore still there while it is destroyed.
        QObject::connect(&socket_, &QWebSocket::binaryMessageReceived, &socket_, [this](const QByteArray& frame) {
            received.push_back(wire::decodeFrame(frame));
        });
        QObject::connect(&socket_, &QWebSocket::disconnected, &socket_, [this] { closeCode = socket_.closeCode(); });
        socket_.open(url);
        EXPECT_TRUE(vrex::testing::runUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; }));
    }

    void send(const QCborMap& message) { socket_.sendBinaryMessage(wire::encodeFrame(message)); }
    void sendBytes(const QByteArray& frame) { socket_.sendBinaryMessage(frame); }
    void sendText(const QString& text) { socket_.sendTextMessage(text); }

    // The answer to `id`, or nothing if the channel closes or the wait runs out first. Everything
    // received so far is searched, so an answer that came before the call is found too; of several
    // with one id, the latest wins.
    std::optional<QCborMap> replyTo(std::int64_t id)
    {
        std::optional<QCborMap> found;
        vrex::testing::runUntil([&] {
            for (const QCborMap& m : received)
                if (m.value(wire::key::re).toInteger(-1) == id) found = m;
            return found.has_value() || closeCode.has_value();
        });
        return found;
    }

    // The id and the op go in last and replace fields of the same name. An empty map means that no
    // answer came.
    QCborMap request(std::int64_t id, const QString& op, QCborMap fields = {})
    {
        fields.insert(wire::key::id, qint64(id));
        fields.insert(wire::key::op, op);
        send(fields);
        return replyTo(id).value_or(QCborMap{});
    }

    bool hello(const std::optional<QString>& token)
    {
        QCborMap fields{{wire::key::version, qint64(wire::kProtocolVersion)}};
        if (token) fields.insert(wire::key::token, *token);
        return request(nextHelloId_++, wire::op::hello, fields).contains(wire::key::ok);
    }

    bool waitClosed() { return vrex::testing::runUntil([&] { return closeCode.has_value(); }); }

    std::vector<QCborMap> received;
    std::optional<QWebSocketProtocol::CloseCode> closeCode;

private:
    QWebSocket socket_;
    // Far above the ids a test counts up from 1, so that a hello's answer is not taken for a
    // request's.
    std::int64_t nextHelloId_ = 1'000'000;
};

// A WebSocket client on a bare TCP socket that reads nothing once it is connected: its buffers
// fill, then the kernel's, then the server's queue for it.
class NeverReadingChannel {
public:
    explicit NeverReadingChannel(const QUrl& url)
    {
        socket_.connectToHost(url.host(), static_cast<quint16>(url.port()));
        EXPECT_TRUE(vrex::testing::runUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; }));
        socket_.write(QStringLiteral("GET %1 HTTP/1.1\r\nHost: %2:%3\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
                          .arg(url.path(), url.host())
                          .arg(url.port())
                          .toLatin1());
        QByteArray answer;
        EXPECT_TRUE(vrex::testing::runUntil([&] {
            answer += socket_.readAll();
            return answer.contains("\r\n\r\n");
        }));
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 101")) << answer.constData();
        // Only now, with the handshake read: Qt takes at most 4096 bytes from the kernel and
        // leaves the rest there. With its unlimited default it would go on taking in what the
        // server sends.
        socket_.setReadBufferSize(4096);
    }

    // One masked binary frame (the mask is zero, so the payload goes as it is).
    void send(const QCborMap& message)
    {
        const QByteArray payload = wire::encodeFrame(message);
        QByteArray frame;
        frame.append(char(0x82));
        // A payload of 100 bytes has its length in the second byte (0xE4); one of 300 has 0xFE
        // there and then 0x01 0x2C. Two length bytes reach to 65535, the largest payload this can
        // frame.
        if (payload.size() < 126) {
            frame.append(char(0x80 | payload.size()));
        } else {
            frame.append(char(0x80 | 126));
            frame.append(char((payload.size() >> 8) & 0xff));
            frame.append(char(payload.size() & 0xff));
        }
        frame.append(QByteArray(4, '\0'));
        frame.append(payload);
        socket_.write(frame);
        socket_.flush();
    }

    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

private:
    QTcpSocket socket_;
};

}  // namespace vrex::server::testing
