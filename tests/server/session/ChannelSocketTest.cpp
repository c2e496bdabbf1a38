/*
 * Runs a ChannelSocket against two loopback servers: RawWsServer, which plays back scripted bytes,
 * and Qt's QWebSocketServer, which echoes messages. Each test starts its server first, because the
 * port in the URL is known only once it listens, then calls openChannel, whose callbacks record
 * what happens in a ChannelSeen. Client and server share one thread, so nothing moves until
 * runUntil turns the event loop, and the checks follow once its condition holds. The callbacks and
 * lambdas hold references to locals, so the server and the ChannelSeen are declared before the
 * socket and outlive it.
 */
#include "platform/firestore/remote/ChannelSocket.h"
#include "platform/firestore/wire/WebSocketFrames.h"
#include "tests/support/EventLoop.h"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vrex::server::testing {
namespace {

using firestore::remote::ChannelSocket;
namespace wire = firestore::wire;
namespace wsclose = firestore::wire::wsclose;
using Kind = wire::WsFrameReader::Event::Kind;
using vrex::testing::runUntil;

// The pattern starts 5, 18, 31 and wraps at 256: byte 20 is 265 & 0xFF = 9. As 13 is odd, all 256
// values occur before it repeats, so lost, shifted or swapped bytes show up in a comparison.
QByteArray channelBytes(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) b[i] = static_cast<char>((i * 13 + 5) & 0xFF);
    return b;
}

// A server frame (unmasked) written by hand.
QByteArray serverFrame(unsigned first, const QByteArray& payload, std::uint64_t declared = ~0ull)
{
    // appendWsFrame picks the length encoding from the payload size; it is given just the low four
    // bits of first, the opcode.
    std::vector<char> out;
    wire::appendWsFrame(out, static_cast<wire::WsOpcode>(first & 0x0F), payload.constData(), payload.size(), false);
    QByteArray bytes(out.data(), qsizetype(out.size()));
    // Overwriting the first byte puts the FIN bit under the caller's control: 0x02 begins a
    // fragmented binary message, 0x80 is the continuation that ends it, and 0x89 is a complete
    // ping.
    bytes[0] = static_cast<char>(first);
    if (declared != ~0ull) {
        // Only the head, declaring a length of 16 bits.
        bytes = QByteArray(1, static_cast<char>(first));
        // A length byte of 126 means a big-endian 16-bit length follows. For 0x82 and 5000
        // (0x1388) the bytes are 82 7E 13 88. No payload follows, and declared must fit in 16
        // bits.
        bytes.append(char(126));
        bytes.append(static_cast<char>(declared >> 8));
        bytes.append(static_cast<char>(declared & 0xFF));
    }
    return bytes;
}

// A WebSocket server written by hand: it answers the handshake (with a wrong accept key if told),
// sends a script of raw frames, and reads what the client sends back as a server reads it.
class RawWsServer {
public:
    explicit RawWsServer(QByteArray script, bool wrongAccept = false) : script_(std::move(script)), wrongAccept_(wrongAccept)
    {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // The unique_ptr takes the socket over from the server. As socket_ is declared
                // after server_, it is destroyed first and detaches from its parent, so it is not
                // deleted twice. One connection at a time is held; another would replace it.
                socket_.reset(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { readable(); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { clientGone = true; });
            }
        });
        // Port 0 lets the system choose a free port, which url() reads back.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/channel").arg(server_.serverPort())); }

    QByteArray request;
    std::vector<wire::WsFrameReader::Event> fromClient;
    std::vector<QByteArray> payloads;
    bool clientGone = false;

private:
    // Works in two phases: bytes are gathered in request until the blank line that ends the HTTP
    // head, then the answer goes out and later reads feed the frame reader. Either part may arrive
    // split over several reads.
    void readable()
    {
        const QByteArray bytes = socket_->readAll();
        if (!answered_) {
            request += bytes;
            const qsizetype end = request.indexOf("\r\n\r\n");
            if (end < 0) return;
            answered_ = true;
            QByteArray key;
            // Header names are case-insensitive, hence toLower. The name and its colon take 18
            // characters; trimmed drops the space after them and the '\r' that splitting on '\n'
            // leaves.
            for (const QByteArray& line : request.left(end).split('\n'))
                if (line.toLower().startsWith("sec-websocket-key:")) key = line.mid(18).trimmed();
            // The accept value is the base64 of the SHA-1 of the client's key text joined to the
            // fixed GUID of the WebSocket protocol. The key is hashed as sent, not decoded.
            QByteArray accept = QCryptographicHash::hash(QByteArray(key + QByteArrayLiteral("258EAFA5-E914-47DA-95CA-C5AB0DC85B11")),
                                                         QCryptographicHash::Sha1)
                                    .toBase64();
            if (wrongAccept_) accept = "dGhlIHNhbXBsZSBub25jZQ==";
            // The script goes out in the same write as the response head, so the client may
            // receive frames together with the end of the handshake and must not drop them.
            socket_->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: "
                           + accept + "\r\n\r\n" + script_);
            return;
        }
        reader_.append(bytes.constData(), bytes.size());
        // One read can hold several frames or part of one, so events are drained until none is
        // left and an incomplete frame waits for more bytes.
        for (;;) {
            wire::WsFrameReader::Event e = reader_.next();
            if (e.kind == Kind::none) break;
            // The bytes are copied here, so later checks don't depend on how long e.data stays
            // valid. payloads and fromClient keep the same index for the same event.
            payloads.emplace_back(e.data, e.size);
            fromClient.push_back(std::move(e));
        }
    }

    QTcpServer server_;
    std::unique_ptr<QTcpSocket> socket_;
    QByteArray script_;
    bool wrongAccept_;
    bool answered_ = false;
    // Clients must mask their frames, so this reader expects masking, the reverse of what
    // serverFrame produces.
    wire::WsFrameReader reader_{wire::WsFrameReader::Limits{.maxMessageBytes = 1 << 20, .expectMasked = true}};
};

struct ChannelSeen {
    bool opened = false;
    bool closed = false;
    std::vector<QByteArray> messages;
};

// The callbacks are set before open() so that no event can be missed. seen is captured by
// reference and must outlive the returned socket.
std::unique_ptr<ChannelSocket> openChannel(const QUrl& url, ChannelSeen& seen, qsizetype limit = 1 << 20)
{
    auto socket = std::make_unique<ChannelSocket>(ChannelSocket::Options{url, std::nullopt, limit});
    socket->onOpen = [&seen] { seen.opened = true; };
    socket->onMessage = [&seen](const char* data, qsizetype size, bool) { seen.messages.emplace_back(data, size); };
    socket->onClosed = [&seen] { seen.closed = true; };
    socket->open();
    return socket;
}

TEST(ChannelSocketTest, aServersFramesAreAnsweredAsTheProtocolSays)
{
    const QByteArray a = channelBytes(300), b = channelBytes(70000);
    struct Case {
        const char* name;
        QByteArray script;
        std::vector<QByteArray> messages;  // what the client takes
        std::vector<Kind> answers;         // what the client sends back
        std::uint16_t closeCode;           // the connection's close code in the end (none: open)
        QByteArray pong = {};
        qsizetype limit = 100'000;
    };
    // The first case joins 300 and 70000 bytes into one message of 70300, below the limit of
    // 100000, with a ping between the fragments. The limit case declares 5000 against 4999, so the
    // client must refuse on the head alone. In the text case 0xC3 opens a two-byte sequence, but
    // '(' cannot continue it.
    const std::vector<Case> cases = {
        {"a ping inside a fragmented message", serverFrame(0x02, a) + serverFrame(0x89, "still there?") + serverFrame(0x80, b),
         {a + b}, {Kind::pong}, 0, "still there?"},
        {"a masked frame", [] {
             std::vector<char> out;
             wire::appendWsFrame(out, wire::WsOpcode::binary, "abc", 3, true, 0x01020304);
             return QByteArray(out.data(), qsizetype(out.size()));
         }(),
         {}, {Kind::close}, wsclose::protocolError},
        {"a message past the client's limit", serverFrame(0x82, {}, 5000), {}, {Kind::close}, wsclose::tooBig, {}, 4999},
        {"a text that is not UTF-8", serverFrame(0x81, "\xc3("), {}, {Kind::close}, wsclose::invalidData},
        {"the server's close", serverFrame(0x82, a) + serverFrame(0x88, wire::wsClosePayload(4001, QStringLiteral("newer"))),
         {a}, {Kind::close}, 4001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawWsServer server(c.script);
        ChannelSeen seen;
        const auto socket = openChannel(server.url(), seen, c.limit);
        // The wait uses >= and the checks below use ==, so a surplus message or answer ends the
        // wait and then fails. Closing cases also wait for both ends to see the connection finish.
        ASSERT_TRUE(runUntil([&] {
            return server.fromClient.size() >= c.answers.size() && seen.messages.size() >= c.messages.size()
                   && (c.closeCode == 0 || (seen.closed && server.clientGone));
        }));
        EXPECT_TRUE(seen.opened);
        EXPECT_TRUE(server.request.startsWith("GET /v1/channel HTTP/1.1\r\n"));
        EXPECT_TRUE(server.request.contains("\r\nHost: 127.0.0.1:")) << server.request.constData();
        EXPECT_FALSE(server.request.toLower().contains("origin:"));
        ASSERT_EQ(seen.messages.size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i) EXPECT_TRUE(seen.messages[i] == c.messages[i]);
        ASSERT_EQ(server.fromClient.size(), c.answers.size());
        for (std::size_t i = 0; i < c.answers.size(); ++i) EXPECT_EQ(int(server.fromClient[i].kind), int(c.answers[i]));
        // A pong must carry the ping's payload back unchanged.
        if (!c.pong.isEmpty()) EXPECT_TRUE(server.payloads.front() == c.pong);
        if (c.closeCode != 0) {
            // The close frame sent back carries the code; the connection's code is the same.
            EXPECT_EQ(server.fromClient.back().code, c.closeCode);
            EXPECT_EQ(socket->closeCode(), c.closeCode);
            EXPECT_TRUE(socket->isClosed());
        } else {
            EXPECT_TRUE(socket->isOpen());
        }
    }
}

TEST(ChannelSocketTest, aHandshakeAnsweredWithTheWrongKeyNeverOpens)
{
    // A valid message follows the bad handshake, so the test also shows that frames are not
    // delivered when the accept key is wrong.
    RawWsServer server(serverFrame(0x82, "never taken"), true);
    ChannelSeen seen;
    const auto socket = openChannel(server.url(), seen);
    ASSERT_TRUE(runUntil([&] { return seen.closed; }));
    EXPECT_FALSE(seen.opened);
    EXPECT_TRUE(seen.messages.empty());
    EXPECT_FALSE(socket->errorString().isEmpty());
}

TEST(ChannelSocketTest, qtsWebSocketServerTakesEveryLengthAndItsPingsAreAnswered)
{
    QWebSocketServer server(QStringLiteral("echo"), QWebSocketServer::NonSecureMode);
    std::unique_ptr<QWebSocket> peer;
    int pongs = 0;
    QObject::connect(&server, &QWebSocketServer::newConnection, &server, [&] {
        peer.reset(server.nextPendingConnection());
        QObject::connect(peer.get(), &QWebSocket::binaryMessageReceived, peer.get(),
                         [&](const QByteArray& message) { peer->sendBinaryMessage(message); });
        QObject::connect(peer.get(), &QWebSocket::pong, peer.get(), [&] { ++pongs; });
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    ChannelSeen seen;
    const auto socket = openChannel(QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/channel").arg(server.serverPort())), seen);
    // The client's opening and the server's newConnection are separate events, so both are awaited
    // before peer is used.
    ASSERT_TRUE(runUntil([&] { return seen.opened && peer; }));
    // These sit on the edges of the length encodings: up to 125 fits the length byte, 126 to 65535
    // takes 16 bits, and 65536 upwards takes 64. The largest stays below openChannel's default
    // limit of 1048576.
    const std::vector<qsizetype> lengths = {0, 125, 126, 65535, 65536, 1'000'000};
    for (const qsizetype n : lengths) socket->sendBinary(channelBytes(n));
    peer->ping("are you there");
    ASSERT_TRUE(runUntil([&] { return seen.messages.size() == lengths.size() && pongs == 1; }));
    for (std::size_t i = 0; i < lengths.size(); ++i) EXPECT_TRUE(seen.messages[i] == channelBytes(lengths[i])) << lengths[i];

    // The client's close: the server sees its code, and the connection ends.
    std::optional<int> code;
    // Connected before close() is called, so the disconnect cannot slip by; code stays empty until
    // the server has seen it.
    QObject::connect(peer.get(), &QWebSocket::disconnected, peer.get(), [&] { code = peer->closeCode(); });
    socket->close(4000, QStringLiteral("malformed"));
    ASSERT_TRUE(runUntil([&] { return seen.closed && code.has_value(); }));
    EXPECT_EQ(*code, 4000);
    EXPECT_EQ(socket->closeCode(), 4000);
}

}  // namespace
}  // namespace vrex::server::testing
