#pragma once

#include "platform/firestore/wire/WebSocketFrames.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;

namespace vrex::firestore::remote {

// The client end of one WebSocket (RFC 6455) to the server's channel, framed here over a TCP
// socket (ws://) or a TLS socket (wss://): the opening handshake, masked frames written straight
// to the socket from one reused buffer, pings answered, fragmented messages put together, the
// close handshake, and a message past the limit refused from its head. A plain connection is
// unbuffered, so a frame goes to the system in the call that sends it and arrives in the reader's
// buffer in the one that reads it, with no copy between.
class ChannelSocket final : public QObject {
public:
    struct Options {
        QUrl url;  // ws(s)://host:port/path
        std::optional<QSslConfiguration> tls;
        qsizetype maxMessageBytes = 64 * 1024 * 1024;
    };

    explicit ChannelSocket(Options options, QObject* parent = nullptr);
    ~ChannelSocket() override;

    // Told once the handshake is done; of each binary or text message (its bytes valid during
    // the call); once, when the connection has ended (after a close, a fault, or a lost link).
    std::function<void()> onOpen;
    std::function<void(const char* data, qsizetype size, bool text)> onMessage;
    std::function<void()> onClosed;

    void open();
    bool isOpen() const { return state_ == State::open; }
    bool isClosed() const { return state_ == State::closed; }

    // A binary message, queued until flush() (or written at once with `flush`).
    void sendBinary(const char* data, qsizetype size, bool flush = true);
    void sendBinary(const QByteArray& message, bool flush = true) { sendBinary(message.constData(), message.size(), flush); }
    void ping(const QByteArray& payload = {});
    void flush();
    // The close handshake from this side: a close frame, then the connection ends.
    void close(std::uint16_t code, const QString& reason = {});
    // Ends the connection at once, as a network fault would.
    void abort();

    // The peer's close code, or this side's when it closed first; `abnormal` without a close frame.
    std::uint16_t closeCode() const { return closeCode_; }
    QString closeReason() const { return closeReason_; }
    // The transport's failure (refused, host not found, TLS refused, the peer gone), if any.
    QAbstractSocket::SocketError error() const { return error_; }
    QString errorString() const { return errorString_; }
    qint64 pongsReceived() const { return pongs_; }

private:
    enum class State { idle, connecting, handshaking, open, closing, closed };

    void startHandshake();
    void readable();
    bool takeHandshake();
    void takeFrames();
    void sendControl(wire::WsOpcode opcode, const char* data, qsizetype size);
    void writeOut();
    void fail(QAbstractSocket::SocketError error, const QString& why);
    void closeWith(std::uint16_t code, const QString& reason);
    void finish();

    Options options_;
    QTcpSocket* socket_ = nullptr;
    bool secure_ = false;
    State state_ = State::idle;
    QByteArray key_;
    wire::WsFrameReader reader_;
    std::vector<char> out_;  // frames not written yet
    QRandomGenerator masks_;
    std::uint16_t closeCode_ = wire::wsclose::abnormal;
    QString closeReason_;
    bool closeSent_ = false;
    QAbstractSocket::SocketError error_ = QAbstractSocket::UnknownSocketError;
    QString errorString_;
    qint64 pongs_ = 0;
};

}  // namespace vrex::firestore::remote
