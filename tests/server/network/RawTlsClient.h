#pragma once

#include "tests/support/EventLoop.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

#include <gtest/gtest.h>

#include <optional>

namespace vrex::testing {

// One answer as it came over a raw connection.
struct RawHttpAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// A client that writes exactly the bytes it is given, over TLS (trusting `tls`) or plain, so
// tests can send what no well-behaved client would.
class RawTlsClient {
public:
    // `readBufferSize`: the most it takes from the system before the test reads (0: no limit).
    RawTlsClient(quint16 port, const std::optional<QSslConfiguration>& tls,
                 const QHostAddress& address = QHostAddress(QHostAddress::LocalHost), qint64 readBufferSize = 0)
    {
        socket_.setReadBufferSize(readBufferSize);
        if (tls) {
            socket_.setSslConfiguration(*tls);
            socket_.setPeerVerifyName(QStringLiteral("localhost"));
            socket_.connectToHostEncrypted(address.toString(), port);
            EXPECT_TRUE(runUntil([&] { return socket_.isEncrypted() || socket_.state() == QAbstractSocket::UnconnectedState; }))
                << "no TLS session";
            EXPECT_TRUE(socket_.isEncrypted()) << socket_.errorString().toStdString();
        } else {
            socket_.connectToHost(address, port);
            EXPECT_TRUE(runUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; }));
        }
    }

    void send(const QByteArray& bytes)
    {
        // Each piece goes out at once (no Nagle delay waiting for the server's delayed ACK), so
        // a test that moves a manual clock between pieces knows they have arrived.
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket_.write(bytes);
        socket_.flush();
    }

    // The next whole answer (head and Content-Length body), or none within the wait.
    std::optional<RawHttpAnswer> answer(int timeoutMs = kConditionWaitMs)
    {
        std::optional<RawHttpAnswer> result;
        runUntil(
            [&] {
                received_ += socket_.readAll();
                result = takeAnswer();
                return result.has_value();
            },
            timeoutMs);
        return result;
    }

    bool closedByServer(int timeoutMs = kConditionWaitMs)
    {
        return runUntil(
            [&] {
                received_ += socket_.readAll();
                return socket_.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
    }

    QSslSocket& socket() { return socket_; }

private:
    std::optional<RawHttpAnswer> takeAnswer()
    {
        const qsizetype end = received_.indexOf("\r\n\r\n");
        if (end < 0) return std::nullopt;
        RawHttpAnswer answer;
        answer.head = received_.left(end);
        answer.status = answer.head.mid(9, 3).toInt();
        qint64 length = 0;
        for (const QByteArray& line : answer.head.split('\n')) {
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        }
        if (received_.size() < end + 4 + length) return std::nullopt;
        answer.body = received_.mid(end + 4, length);
        received_.remove(0, end + 4 + length);
        return answer;
    }

    QSslSocket socket_;
    QByteArray received_;
};

}  // namespace vrex::testing
