/*
 * Drives the client end of a WebSocket as a state machine fed by socket signals: idle, connecting,
 * handshaking, open, closing, closed. Incoming bytes are read straight into the frame reader's
 * buffer, where the HTTP answer is parsed first and the frames after it. Outgoing bytes, the
 * handshake request included, gather in one buffer that is handed whole to the socket. The first
 * failure recorded is kept over later ones, and finish() reports the end of the connection once.
 * Callbacks run inside the read loop and may close the socket, so the state is tested again after
 * them.
 */
#include "platform/firestore/remote/ChannelSocket.h"

#include <QCryptographicHash>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <cstring>

namespace vrex::firestore::remote {

namespace wsclose = wire::wsclose;
using wire::WsFrameReader;
using wire::WsOpcode;

namespace {

// Also the measure of a drained socket: a read that returns less than this ends the loop in
// readable().
constexpr qsizetype kReadChunk = 64 * 1024;
// The server's answer to the opening handshake: a head longer than this is no WebSocket's.
constexpr qsizetype kMaxHandshakeBytes = 16 * 1024;

// Hashes the key as its Base64 text, not as the decoded nonce, followed by the fixed GUID of RFC
// 6455. The 20-byte SHA-1 digest gives 28 Base64 characters.
QByteArray expectedAccept(const QByteArray& key)
{
    const QByteArray text = key + QByteArrayLiteral("258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toBase64();
}

// Compares whole list items: "keep-alive, Upgrade" splits into "keep-alive" and " Upgrade", and
// the second matches "upgrade" once trimmed, whatever its case.
bool hasToken(const QByteArray& value, const QByteArray& token)
{
    for (const QByteArray& part : value.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// The reader takes its limit from options_, which must therefore stay declared before reader_.
// Frames from a server are unmasked, while each one sent from here needs a mask.
ChannelSocket::ChannelSocket(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      reader_(WsFrameReader::Limits{.maxMessageBytes = options_.maxMessageBytes, .expectMasked = false}),
      masks_(QRandomGenerator::system()->generate())
{
}

ChannelSocket::~ChannelSocket()
{
    if (socket_) {
        // Disconnected first, so that the state change caused by abort() cannot reach finish() and
        // call onClosed during destruction.
        socket_->disconnect(this);
        socket_->abort();
    }
}

void ChannelSocket::open()
{
    // An object connects once: no path leads back to idle, so a new connection needs a new
    // ChannelSocket.
    if (state_ != State::idle) return;
    state_ = State::connecting;
    secure_ = options_.url.scheme() == QLatin1String("wss");
    const QString host = options_.url.host();
    const auto port = static_cast<quint16>(options_.url.port(secure_ ? 443 : 80));
    QSslSocket* tls = nullptr;
    if (secure_) {
        tls = new QSslSocket(this);
        if (options_.tls) tls->setSslConfiguration(*options_.tls);
        // Waits for encrypted rather than connected, which comes before TLS is set up.
        connect(tls, &QSslSocket::encrypted, this, [this] { startHandshake(); });
        socket_ = tls;
    } else {
        socket_ = new QTcpSocket(this);
        connect(socket_, &QTcpSocket::connected, this, [this] { startHandshake(); });
    }
    connect(socket_, &QTcpSocket::readyRead, this, [this] { readable(); });
    connect(socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // UnknownSocketError stands for "nothing recorded yet"; a later error does not replace the
        // first.
        if (error_ == QAbstractSocket::UnknownSocketError) {
            error_ = e;
            errorString_ = socket_->errorString();
        }
    });
    connect(socket_, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
        if (s == QAbstractSocket::UnconnectedState) finish();
    });
    if (tls) tls->connectToHostEncrypted(host, port);
    else socket_->connectToHost(host, port, QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void ChannelSocket::startHandshake()
{
    if (state_ != State::connecting) return;
    state_ = State::handshaking;
    // Requests are small and each is awaited: none waits for the acknowledgement of the last.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // 16 random bytes, as the protocol asks, become a 24-character key. A fresh one for each
    // connection ties the server's answer to this request.
    QByteArray nonce(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(nonce.begin(), nonce.end());
    key_ = nonce.toBase64();
    QByteArray hostHeader = options_.url.host(QUrl::FullyEncoded).toUtf8();
    // QUrl gives an IPv6 host without brackets, but the header needs them: "::1" with port 8080
    // becomes "[::1]:8080".
    if (hostHeader.contains(':')) hostHeader = '[' + hostHeader + ']';
    if (options_.url.port() != -1) hostHeader += ':' + QByteArray::number(options_.url.port());
    QByteArray target = options_.url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty()) target = "/";
    if (options_.url.hasQuery()) target += '?' + options_.url.query(QUrl::FullyEncoded).toUtf8();
    const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + hostHeader
                               + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key_
                               + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    out_.insert(out_.end(), request.begin(), request.end());
    writeOut();
}

void ChannelSocket::readable()
{
    while (socket_ && (state_ == State::handshaking || state_ == State::open || state_ == State::closing)) {
        char* at = reader_.space(kReadChunk);
        const qint64 n = socket_->read(at, kReadChunk);
        if (n < 0) {
            // An unbuffered socket tells of the peer's end here, and only here.
            if (error_ == QAbstractSocket::UnknownSocketError) {
                error_ = socket_->error();
                errorString_ = socket_->errorString();
            }
            finish();
            return;
        }
        if (n == 0) return;
        reader_.filled(n);
        // False means either an incomplete head or a socket that has failed or been closed; on a
        // full chunk the loop condition tells them apart.
        if (state_ == State::handshaking && !takeHandshake()) {
            if (n < kReadChunk) return;
            continue;
        }
        // Reached right after the handshake too, since the server's first frames may arrive in the
        // same read as its head.
        takeFrames();
        if (n < kReadChunk) return;
    }
}

bool ChannelSocket::takeHandshake()
{
    const char* data = reader_.unread();
    const qsizetype size = reader_.buffered();
    const char* end = std::search(data, data + size, "\r\n\r\n", "\r\n\r\n" + 4);
    // An incomplete head stays in the reader and is searched again from its start, so a blank line
    // split between two reads is still found.
    if (end == data + size) {
        if (size > kMaxHandshakeBytes) fail(QAbstractSocket::UnknownSocketError, QStringLiteral("the server's answer is no WebSocket's"));
        return false;
    }
    const QByteArray head(data, end - data);
    // Skips the head and its four-byte terminator: with the terminator at offset 125 of 130 bytes,
    // 129 are skipped and one is left for the first frame.
    reader_.skip(end - data + 4);
    const QList<QByteArray> lines = head.split('\n');
    // Splitting at the line feed leaves a carriage return on each line; trimming removes it here
    // and from the header values.
    const QByteArray status = lines.value(0).trimmed();
    if (!status.startsWith("HTTP/1.1 101")) {
        fail(QAbstractSocket::UnknownSocketError, QStringLiteral("the server refused the channel: %1").arg(QString::fromLatin1(status)));
        return false;
    }
    QByteArray upgrade, connection, accept;
    bool extras = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "upgrade") upgrade = value;
        else if (name == "connection") connection = value;
        else if (name == "sec-websocket-accept") accept = value;
        // Nothing was offered: an extension or a subprotocol the server chose is one we cannot speak.
        else if (name == "sec-websocket-extensions" || name == "sec-websocket-protocol") extras = true;
    }
    if (upgrade.compare("websocket", Qt::CaseInsensitive) != 0 || !hasToken(connection, "upgrade") || accept != expectedAccept(key_)
        || extras) {
        fail(QAbstractSocket::UnknownSocketError, QStringLiteral("the server's handshake is not a valid WebSocket answer"));
        return false;
    }
    state_ = State::open;
    if (onOpen) onOpen();
    // onOpen may have closed or aborted the socket, so the state is read afresh.
    return state_ == State::open;
}

void ChannelSocket::takeFrames()
{
    // Goes on while closing, to see the peer's answer to our close; messages and pings met on the
    // way are dropped.
    while (state_ == State::open || state_ == State::closing) {
        const WsFrameReader::Event e = reader_.next();
        switch (e.kind) {
        case WsFrameReader::Event::Kind::none:
            return;
        case WsFrameReader::Event::Kind::message:
            if (state_ == State::open && onMessage) onMessage(e.data, e.size, e.text);
            break;
        case WsFrameReader::Event::Kind::ping:
            if (state_ == State::open) sendControl(WsOpcode::pong, e.data, e.size);
            break;
        case WsFrameReader::Event::Kind::pong:
            ++pongs_;
            break;
        case WsFrameReader::Event::Kind::close:
            // This answers our own close, so the code and reason given on this side stay.
            if (closeSent_) {
                socket_->disconnectFromHost();
                return;
            }
            closeCode_ = e.code;
            closeReason_ = e.reason;
            {
                // Echoes the code (none for a close without one), then the server ends the link.
                closeSent_ = true;
                state_ = State::closing;
                const QByteArray payload = e.code == wsclose::noStatus ? QByteArray() : wire::wsClosePayload(e.code, {});
                sendControl(WsOpcode::close, payload.constData(), payload.size());
                if (socket_) socket_->disconnectFromHost();
            }
            return;
        case WsFrameReader::Event::Kind::fault:
            closeWith(e.code, e.reason);
            return;
        }
    }
}

// Without flushNow the frame waits in out_, so several can leave in one write. Outside the open
// state the message is dropped without notice.
void ChannelSocket::sendBinary(const char* data, qsizetype size, bool flushNow)
{
    if (state_ != State::open) return;
    wire::appendWsFrame(out_, WsOpcode::binary, data, size, true, masks_.generate());
    if (flushNow) writeOut();
}

void ChannelSocket::ping(const QByteArray& payload)
{
    if (state_ != State::open) return;
    // The protocol limits a control frame's payload to 125 bytes, so a 200-byte payload is cut to
    // its first 125.
    sendControl(WsOpcode::ping, payload.constData(), std::min<qsizetype>(payload.size(), 125));
}

void ChannelSocket::flush()
{
    writeOut();
}

// Appends behind any queued binary frames and writes them all, so a control frame never overtakes
// a message sent before it.
void ChannelSocket::sendControl(WsOpcode opcode, const char* data, qsizetype size)
{
    wire::appendWsFrame(out_, opcode, data, size, true, masks_.generate());
    writeOut();
}

void ChannelSocket::writeOut()
{
    if (out_.empty() || !socket_ || state_ == State::closed) return;
    // Unbuffered, the bytes go to the system here; what it does not take Qt keeps and sends.
    const qint64 written = socket_->write(out_.data(), qint64(out_.size()));
    // Clearing keeps the vector's capacity, so later frames reuse the same memory.
    out_.clear();
    if (written < 0) {
        if (error_ == QAbstractSocket::UnknownSocketError) {
            error_ = socket_->error();
            errorString_ = socket_->errorString();
        }
        socket_->abort();
        finish();
        return;
    }
    // Under TLS, write() only buffers the data until it is encrypted and sent; a plain socket
    // needs the flush only when the system did not take everything.
    if (secure_ || socket_->bytesToWrite() > 0) socket_->flush();
}

void ChannelSocket::close(std::uint16_t code, const QString& reason)
{
    if (state_ == State::open) {
        closeWith(code, reason);
        return;
    }
    // Before the channel is open no close frame can be sent, so the attempt is aborted. A close
    // already under way keeps its first code.
    if (state_ != State::closing && state_ != State::closed) abort();
}

void ChannelSocket::closeWith(std::uint16_t code, const QString& reason)
{
    if (state_ != State::open && state_ != State::handshaking) return;
    closeCode_ = code;
    closeReason_ = reason;
    if (state_ == State::open) {
        closeSent_ = true;
        // Set before sending: a failed write runs finish() inside sendControl, and its closed
        // state must not be overwritten.
        state_ = State::closing;
        const QByteArray payload = wire::wsClosePayload(code, reason);
        sendControl(WsOpcode::close, payload.constData(), payload.size());
    }
    // The server answers our close and ends the connection; nothing more is read meanwhile.
    if (socket_) socket_->disconnectFromHost();
}

// Without a socket, open() was never called; finish() still tells the owner and makes a later
// open() do nothing.
void ChannelSocket::abort()
{
    if (!socket_) {
        finish();
        return;
    }
    socket_->abort();
    finish();
}

void ChannelSocket::fail(QAbstractSocket::SocketError error, const QString& why)
{
    if (error_ == QAbstractSocket::UnknownSocketError) {
        error_ = error;
        errorString_ = why;
    }
    // The reason is stored before this, because abort() can reach finish(), and so onClosed,
    // through the state change signal.
    if (socket_) socket_->abort();
    finish();
}

// Often reached twice for one ending, by the signal during abort() and by the explicit call after
// it; the second does nothing. The state is set before onClosed runs, so a close() or abort() from
// that callback does not report again. Frames still queued are discarded.
void ChannelSocket::finish()
{
    if (state_ == State::closed) return;
    state_ = State::closed;
    // A failed connect may say it is unconnected before it tells its error: the socket has it.
    if (error_ == QAbstractSocket::UnknownSocketError && socket_ && socket_->error() != QAbstractSocket::UnknownSocketError) {
        error_ = socket_->error();
        errorString_ = socket_->errorString();
    }
    out_.clear();
    if (onClosed) onClosed();
}

}  // namespace vrex::firestore::remote
