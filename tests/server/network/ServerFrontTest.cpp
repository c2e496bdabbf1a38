/*
 * Runs a real ServerFront on a free port and talks to it with raw sockets and QWebSocket clients,
 * all on one thread's event loop. Plain requests end in PathEcho, which records them, and channel
 * upgrades end in EchoChannels, which owns the sockets it is handed; the tests look at both to see
 * what got through and what was stopped. Time limits and pauses run on a manual clock, which must
 * be in place before the front is built. Events are drained before the clock moves, so that the
 * server has taken in what was sent.
 */
#include "platform/clock/Clock.h"
#include "server/network/ServerFront.h"
#include "tests/server/network/RawTlsClient.h"
#include "tests/server/network/TestCertificates.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;
using vrex::server::ServerFront;
using vrex::server::ServerFrontOptions;

namespace {

// Far more than the system's socket buffers hold, so that a client that does not read leaves
// most of it waiting in the server.
constexpr qint64 kBigAnswerBytes = 32 * 1024 * 1024;

// Answers every request with its method and path, and takes bodies up to a small limit.
struct PathEcho final : backend::RouteHandler {
    // What reached the handler, in order. Tests for refused or unfinished requests check that it
    // did not grow.
    QList<backend::HttpRequest> requests;

    // A prefix match, so that each test can use a path of its own, such as /echo/two, and
    // recognise it in the answer.
    bool accepts(const backend::HttpRequest& request) const override { return request.encodedPath.startsWith("/echo"); }
    qint64 maxBodyBytes(const backend::HttpRequest&) const override { return 100; }
    // The request comes by value, so the coroutine holds its own copy for as long as it runs.
    QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override
    {
        requests.append(request);
        if (request.encodedPath == QLatin1String("/echo/big")) co_return backend::HttpResponse::text(200, QByteArray(kBigAnswerBytes, 'x'));
        co_return backend::HttpResponse::text(200, request.method + ' ' + request.encodedPath.toUtf8() + ' ' + request.body);
    }
};

// Sends every text it gets back on the channel it came on.
struct EchoChannels {
    // Owns the server's end of each channel: clearing the list destroys the sockets, which closes
    // the connections.
    std::vector<std::unique_ptr<QWebSocket>> channels;

    // The handler keeps a pointer to this object, so the object must outlive every front that may
    // still call it.
    ServerFront::ChannelHandler handler()
    {
        return [this](std::unique_ptr<QWebSocket> channel) {
            // The plain pointer is taken before the channel moves into the list. The socket is
            // also the connection's context, so the lambda goes away with the socket it uses.
            QWebSocket* socket = channel.get();
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                             [socket](const QString& text) { socket->sendTextMessage(QStringLiteral("echo ") + text); });
            channels.push_back(std::move(channel));
        };
    }
};

// `extra` holds whole header lines, each with its own CRLF; the last CRLF here ends the head.
QByteArray requestTo(quint16 port, const QByteArray& path, const QByteArray& extra = {})
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" + extra + "\r\n";
}

// A complete WebSocket handshake, so that a refusal must come from the host, from `extra` or from
// the connection's state and not from a missing header.
QByteArray channelUpgrade(const QByteArray& host, const QByteArray& extra = {})
{
    return "GET /v1/channel HTTP/1.1\r\nHost: " + host +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
           "Sec-WebSocket-Version: 13\r\n" +
           extra + "\r\n";
}

class ServerFrontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(certificates().ok()) << certificates().failure().toStdString();
    }

    static const TestCertificates& certificates() { return TestCertificates::shared(); }

    // Starts a front on a port the system picks, with the routes and the channel handler in place
    // before the test runs the event loop. A front on the way out of a test is destroyed before
    // the fixture's `routes` and `echo`, which it refers to.
    std::unique_ptr<ServerFront> startFront(bool tls, ServerFrontOptions options = {})
    {
        if (tls) {
            options.certificateFile = certificates().certificateFile();
            options.keyFile = certificates().keyFile();
        }
        auto front = std::make_unique<ServerFront>(options);
        QString error;
        // EXPECT and not ASSERT, as ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(front->start(&error)) << error.toStdString();
        front->addHandler(routes);
        front->setChannelHandler(echo.handler());
        return front;
    }

    // No configuration makes RawTlsClient connect without TLS.
    std::optional<QSslConfiguration> clientTls(bool tls) const
    {
        if (!tls) return std::nullopt;
        return certificates().clientConfiguration();
    }

    // Shared with the front, so the recorded requests can still be read whatever becomes of the
    // front.
    std::shared_ptr<PathEcho> routes = std::make_shared<PathEcho>();
    EchoChannels echo;
};

class ServerFrontBothWaysTest : public ServerFrontTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ServerFrontBothWaysTest, AnswersARouteAndKeepsTheConnectionForTheNext)
{
    const bool tls = GetParam();
    const auto front = startFront(tls);
    EXPECT_EQ(front->isSecure(), tls);
    EXPECT_EQ(front->baseUrl().scheme(), tls ? "https" : "http");

    RawTlsClient client(front->port(), clientTls(tls));
    if (tls) {
        EXPECT_TRUE(client.socket().sessionProtocol() == QSsl::TlsV1_2 || client.socket().sessionProtocol() == QSsl::TlsV1_3);
    }
    // The body is 4 bytes of broken JSON. It comes back unchanged, which shows that the front
    // hands bodies on without parsing them, whatever their content type says.
    client.send("POST /echo/one HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(front->port()) +
                "\r\nContent-Type: application/json\r\nContent-Length: 4\r\n\r\n{\"a\"");
    auto answer = client.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "POST /echo/one {\"a\"");

    client.send(requestTo(front->port(), "/echo/two"));
    answer = client.answer();
    ASSERT_TRUE(answer);
    // A GET has no body, so the echo ends in the space before it.
    EXPECT_EQ(answer->body, "GET /echo/two ");
    EXPECT_EQ(routes->requests.size(), 2);
}

TEST_P(ServerFrontBothWaysTest, AChannelReachesTheHandlerAndEchoes)
{
    const bool tls = GetParam();
    const auto front = startFront(tls);

    QWebSocket client;
    if (tls) client.setSslConfiguration(certificates().clientConfiguration());
    QStringList received;
    QObject::connect(&client, &QWebSocket::textMessageReceived, [&](const QString& text) { received << text; });
    const QString scheme = tls ? QStringLiteral("wss") : QStringLiteral("ws");
    client.open(QUrl(QStringLiteral("%1://127.0.0.1:%2/v1/channel").arg(scheme).arg(front->port())));
    ASSERT_TRUE(runUntil([&] { return client.state() == QAbstractSocket::ConnectedState; })) << client.errorString().toStdString();
    // The client can count as connected before the handler has its end of the channel, so the test
    // waits for both.
    ASSERT_TRUE(runUntil([&] { return echo.channels.size() == 1; }));
    EXPECT_EQ(echo.channels.front()->requestUrl().path(), "/v1/channel");

    client.sendTextMessage(QStringLiteral("hello"));
    client.sendTextMessage(QStringLiteral("again"));
    ASSERT_TRUE(runUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList{"echo hello", "echo again"}));

    // The channel is the handler's: the front lets it go when the handler does.
    echo.channels.clear();
    EXPECT_TRUE(runUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    // The upgrade went to the channel handler alone and was not offered to the routes as a
    // request.
    EXPECT_TRUE(routes->requests.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(TlsAndPlainLoopback, ServerFrontBothWaysTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "tls" : "plain"; });

// What the front refuses, over TLS, with the status and whether the connection then ends.
struct Refusal {
    const char* name;
    // Built from the port, which is known only once the front has started.
    std::function<QByteArray(quint16 port)> request;
    int status;
};

// GoogleTest finds this function by its name and prints the parameter with it; without it, a
// failure would show the struct's raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class ServerFrontRefusalTest : public ServerFrontTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ServerFrontRefusalTest, IsAnsweredAndTheConnectionClosed)
{
    // The public name has no port, so it stands for the front's own port; the row that asks for
    // the same name with port 1 is therefore refused.
    const auto front = startFront(true, ServerFrontOptions{.publicHosts = {QStringLiteral("vrex.example.org")}});
    RawTlsClient client(front->port(), certificates().clientConfiguration());
    client.send(GetParam().request(front->port()));
    const auto answer = client.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, GetParam().status) << answer->head.toStdString();
    // The answer is read first and the end of the connection awaited after it, so the front must
    // send its refusal before it closes.
    EXPECT_TRUE(client.closedByServer());
    EXPECT_TRUE(routes->requests.isEmpty());
    EXPECT_TRUE(echo.channels.empty());
}

// Each row breaks one rule and otherwise sends what the front would take, so its status points to
// that rule. 421 is for a host that is not ours, 426 for a channel path without an upgrade, 431
// for a head and 413 for a body over the limit.
const Refusal kRefusals[] = {
    {"WrongHost", [](quint16) -> QByteArray { return QByteArray("GET /echo HTTP/1.1\r\nHost: attacker.example:443\r\n\r\n"); }, 421},
    {"PublicHostWithAnotherPort",
     [](quint16) -> QByteArray { return QByteArray("GET /echo HTTP/1.1\r\nHost: vrex.example.org:1\r\n\r\n"); }, 421},
    {"ChannelForAnotherHost", [](quint16) -> QByteArray { return channelUpgrade("rebound.example:443"); }, 421},
    {"ChannelFromAWebPage",
     [](quint16 port) -> QByteArray {
         // The origin names the very address and port the request goes to and is still refused: a
         // channel is not opened for a request that carries an origin like a web page's.
         return channelUpgrade("127.0.0.1:" + QByteArray::number(port), "Origin: https://127.0.0.1:" + QByteArray::number(port) + "\r\n");
     },
     403},
    {"ChannelWithoutUpgrade", [](quint16 port) -> QByteArray { return requestTo(port, "/v1/channel"); }, 426},
    {"HeadOverItsLimit",
     [](quint16 port) -> QByteArray { return requestTo(port, "/echo", "X-Filler: " + QByteArray(20 * 1024, 'a') + "\r\n"); }, 431},
    {"BodyOverTheRoutesLimit",
     [](quint16 port) -> QByteArray {
         // One byte more than the 100 that PathEcho allows.
         return "POST /echo HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                "\r\nContent-Type: application/json\r\nContent-Length: 101\r\n\r\n" + QByteArray(101, 'b');
     },
     413},
    {"FormPostFromAnotherOrigin",
     [](quint16 port) -> QByteArray {
         // Browsers send such a form across origins without asking the server first, so the origin
         // has to be checked here. The same post with the front's own origin succeeds in the next
         // test.
         return "POST /echo HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                "\r\nOrigin: https://elsewhere.example\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                "Content-Length: 3\r\n\r\na=b";
     },
     403},
    {"Malformed", [](quint16) -> QByteArray { return QByteArray("GET /echo HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n"); }, 400},
};

INSTANTIATE_TEST_SUITE_P(Requests, ServerFrontRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

TEST_F(ServerFrontTest, APublicHostNameAndItsPageOriginAreOurs)
{
    const auto front = startFront(true, ServerFrontOptions{.publicHosts = {QStringLiteral("Vrex.Example.org")}});
    // The name is given in mixed case and comes back in lower case, with the actual port added.
    EXPECT_EQ(front->baseUrl(), QUrl(QStringLiteral("https://vrex.example.org:%1").arg(front->port())));
    // The client connects to the loopback address and names the public host only in its headers,
    // so the test needs no name lookup.
    RawTlsClient client(front->port(), certificates().clientConfiguration());
    const QByteArray host = "vrex.example.org:" + QByteArray::number(front->port());
    client.send("POST /echo/form HTTP/1.1\r\nHost: " + host + "\r\nOrigin: https://" + host +
                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\na=b");
    const auto answer = client.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "POST /echo/form a=b");
}

TEST_F(ServerFrontTest, AChannelMessageOverTheLimitClosesThatChannelAlone)
{
    // The limit is set low so that both sides of it are cheap to reach: 2048 characters go over it
    // and 1000 stay under.
    const auto front = startFront(true, ServerFrontOptions{.channelMessageBytes = 1024});
    const QUrl url(QStringLiteral("wss://127.0.0.1:%1/v1/channel").arg(front->port()));
    QWebSocket big;
    QWebSocket small;
    QStringList received;
    for (QWebSocket* client : {&big, &small}) {
        client->setSslConfiguration(certificates().clientConfiguration());
        client->open(url);
    }
    QObject::connect(&small, &QWebSocket::textMessageReceived, [&](const QString& text) { received << text; });
    ASSERT_TRUE(runUntil([&] {
        return echo.channels.size() == 2 && big.state() == QAbstractSocket::ConnectedState &&
               small.state() == QAbstractSocket::ConnectedState;
    }));

    big.sendTextMessage(QString(2048, QLatin1Char('a')));
    ASSERT_TRUE(runUntil([&] { return big.state() == QAbstractSocket::UnconnectedState; }));
    // The close code tells the client why it was cut off, which a dropped connection would not.
    EXPECT_EQ(big.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);

    small.sendTextMessage(QString(1000, QLatin1Char('b')));
    ASSERT_TRUE(runUntil([&] { return received.size() == 1; }));
    // The echo adds its 5 characters, "echo ", to the 1000 sent.
    EXPECT_EQ(received.front().size(), 5 + 1000);
}

TEST_F(ServerFrontTest, AChannelOutlivesTheFrontThatOpenedIt)
{
    auto front = startFront(true);
    QWebSocket client;
    client.setSslConfiguration(certificates().clientConfiguration());
    QStringList received;
    QObject::connect(&client, &QWebSocket::textMessageReceived, [&](const QString& text) { received << text; });
    client.open(QUrl(QStringLiteral("wss://127.0.0.1:%1/v1/channel").arg(front->port())));
    ASSERT_TRUE(runUntil([&] { return echo.channels.size() == 1 && client.state() == QAbstractSocket::ConnectedState; }));

    // A server that stops listening leaves its sessions' channels to them.
    front.reset();
    // The front is gone by now. The echo still works because the socket belongs to EchoChannels
    // and its lambda uses nothing of the front.
    client.sendTextMessage(QStringLiteral("still here"));
    ASSERT_TRUE(runUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.front(), "echo still here");
    echo.channels.clear();
    EXPECT_TRUE(runUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(ServerFrontTest, AChannelAfterAnotherRequestOnTheConnectionIsRefused)
{
    const auto front = startFront(true);
    RawTlsClient client(front->port(), certificates().clientConfiguration());
    client.send(requestTo(front->port(), "/echo"));
    ASSERT_TRUE(client.answer());
    // On a fresh connection this same head opens a channel. Here an earlier request has already
    // made the connection a plain HTTP one, and it stays that.
    client.send(channelUpgrade("127.0.0.1:" + QByteArray::number(front->port())));
    const auto answer = client.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
    EXPECT_TRUE(client.closedByServer());
    EXPECT_TRUE(echo.channels.empty());
}

TEST_F(ServerFrontTest, AClientThatDoesNotTrustTheCertificateGetsNoSession)
{
    const auto front = startFront(true);
    QSslSocket client;
    client.setSslConfiguration(QSslConfiguration::defaultConfiguration());  // the system's CAs only
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), front->port());
    // A client QSslSocket checks the server's certificate by default, and nothing here ignores the
    // error, so the handshake fails and the socket disconnects.
    EXPECT_TRUE(runUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(client.isEncrypted());
}

// Where the front may listen, with and without a certificate.
struct ListenCase {
    const char* name;
    QHostAddress address;
    // Certificate and key are separate flags so that a case can give one without the other.
    bool certificate;
    bool key;
    bool starts;
    const char* errorPart;
};

void PrintTo(const ListenCase& listen, std::ostream* out)
{
    *out << listen.name;
}

class ServerFrontListenTest : public ServerFrontTest, public ::testing::WithParamInterface<ListenCase> {};

TEST_P(ServerFrontListenTest, StartsOnlyWhereItMay)
{
    const ListenCase& c = GetParam();
    ServerFrontOptions options{.address = c.address};
    if (c.certificate) options.certificateFile = certificates().certificateFile();
    if (c.key) options.keyFile = certificates().keyFile();
    ServerFront front(options);
    QString error;
    EXPECT_EQ(front.start(&error), c.starts) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.errorPart))) << error.toStdString();
    // A front that did not start has no port, so a refused case must not leave a listening socket
    // behind.
    EXPECT_EQ(front.port() != 0, c.starts);
}

const ListenCase kListenCases[] = {
    {"PlainOnLoopback", QHostAddress(QHostAddress::LocalHost), false, false, true, ""},
    {"PlainOnIPv6Loopback", QHostAddress(QHostAddress::LocalHostIPv6), false, false, true, ""},
    {"PlainOnEveryAddress", QHostAddress(QHostAddress::AnyIPv4), false, false, false, "needs a certificate"},
    {"PlainOnAnOutsideAddress", QHostAddress(QStringLiteral("192.0.2.1")), false, false, false, "192.0.2.1"},
    {"TlsOnEveryAddress", QHostAddress(QHostAddress::AnyIPv4), true, true, true, ""},
    {"CertificateWithoutKey", QHostAddress(QHostAddress::AnyIPv4), true, false, false, "both"},
};

INSTANTIATE_TEST_SUITE_P(Addresses, ServerFrontListenTest, ::testing::ValuesIn(kListenCases),
                         [](const ::testing::TestParamInfo<ListenCase>& param) { return std::string(param.param.name); });

TEST_F(ServerFrontTest, UnreadableOrWrongTlsFilesStopTheStartWithTheirName)
{
    vrex::testing::TemporaryDir folder;
    const QString garbage = folder.filePath(QStringLiteral("garbage.pem"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a certificate");
    // Closing writes the text out of QFile's buffer, so that the front finds it in the file.
    file.close();

    // Each case pairs one bad file with one good one, so the error can only be about the bad one.
    // The first path is never created, while the garbage file can be read but holds no PEM block.
    const struct {
        QString certificate;
        QString key;
        QString errorPart;
    } cases[] = {
        {folder.filePath(QStringLiteral("missing.pem")), certificates().keyFile(), QStringLiteral("missing.pem")},
        {garbage, certificates().keyFile(), QStringLiteral("no PEM certificate")},
        {certificates().certificateFile(), garbage, QStringLiteral("no unencrypted PEM private key")},
    };
    for (const auto& c : cases) {
        ServerFront front(ServerFrontOptions{.certificateFile = c.certificate, .keyFile = c.key});
        QString error;
        EXPECT_FALSE(front.start(&error));
        EXPECT_TRUE(error.contains(c.errorPart)) << error.toStdString();
    }
}

TEST_F(ServerFrontTest, ARequestThatNeverCompletesIsTimedOut)
{
    clock::ManualClock manual;
    const clock::ScopedClock scoped(manual);
    const auto front = startFront(true, ServerFrontOptions{.requestTimeLimit = std::chrono::seconds(10)});

    // A head that stops half-way, on the connection's first request and on a later one.
    RawTlsClient first(front->port(), certificates().clientConfiguration());
    // The head breaks off inside the Host line, so the front cannot yet tell what kind of request
    // it is.
    first.send("GET /echo HTTP/1.1\r\nHost: 127.0.0.1:");
    RawTlsClient later(front->port(), certificates().clientConfiguration());
    later.send(requestTo(front->port(), "/echo"));
    ASSERT_TRUE(later.answer());
    // One byte of the 50 announced; the other 49 never come.
    later.send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(front->port()) +
               "\r\nContent-Type: application/json\r\nContent-Length: 50\r\n\r\n{");
    // And a connection that never even starts its TLS handshake.
    RawTlsClient silent(front->port(), std::nullopt);
    // Lets the front accept all three connections and read their bytes at time zero, so that their
    // 10 seconds start before the clock moves.
    drainEvents();

    manual.advance(std::chrono::seconds(9));
    drainEvents();
    EXPECT_EQ(first.socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(silent.socket().state(), QAbstractSocket::ConnectedState);

    manual.advance(std::chrono::seconds(2));
    // This client never had a TLS session in which an answer could be sent, so it is just closed,
    // whereas the half-sent requests get a 408.
    EXPECT_TRUE(silent.closedByServer());
    const auto firstAnswer = first.answer();
    ASSERT_TRUE(firstAnswer);
    EXPECT_EQ(firstAnswer->status, 408);
    EXPECT_TRUE(first.closedByServer());

    // The body's start came within its first period; the next brings nothing, and it ends.
    EXPECT_EQ(later.socket().state(), QAbstractSocket::ConnectedState);
    manual.advance(std::chrono::seconds(10));
    const auto laterAnswer = later.answer();
    ASSERT_TRUE(laterAnswer);
    EXPECT_EQ(laterAnswer->status, 408);
    EXPECT_TRUE(later.closedByServer());
    // The one request is the complete one that `later` sent first; neither unfinished request
    // reached the handler.
    EXPECT_EQ(routes->requests.size(), 1);
}

TEST_F(ServerFrontTest, ABodyThatKeepsComingInGetsMoreTime)
{
    clock::ManualClock manual;
    const clock::ScopedClock scoped(manual);
    const auto front = startFront(true, ServerFrontOptions{.requestTimeLimit = std::chrono::seconds(10)});
    RawTlsClient client(front->port(), certificates().clientConfiguration());
    client.send("POST /echo/slow HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(front->port()) +
                "\r\nContent-Type: application/json\r\nContent-Length: 3\r\n\r\n");
    // The front reads the head before the first step of the clock, so the body's periods are
    // counted from zero.
    drainEvents();
    // A byte in the middle of each period: 25 s in all, more than twice the limit, but never a
    // period without news.
    for (const char byte : {'1', '2', '3'}) {
        manual.advance(std::chrono::seconds(5));
        client.send(QByteArray(1, byte));
        drainEvents();
        // The periods end at 10 s and 20 s, and the bytes arrive at 5, 15 and 25 s, one within
        // each period. The last byte completes the body, so the clock need not move after it.
        manual.advance(std::chrono::seconds(byte == '3' ? 0 : 5));
        drainEvents();
    }
    const auto answer = client.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "POST /echo/slow 123");
}

TEST_F(ServerFrontTest, AClientThatReadsItsAnswersGetsThemAllInOrder)
{
    clock::ManualClock manual;
    const clock::ScopedClock scoped(manual);
    const auto front = startFront(true, ServerFrontOptions{.requestTimeLimit = std::chrono::seconds(10)});
    RawTlsClient client(front->port(), certificates().clientConfiguration());
    // Both requests go out in one write, so the second already lies with the server while the
    // first answer is being sent.
    client.send(requestTo(front->port(), "/echo/big") + requestTo(front->port(), "/echo/after"));

    // 32 MiB over TLS may need more than the usual wait. That wait does not touch the manual
    // clock, which stands still, so the front's own time limit cannot strike however slow the
    // machine is.
    const auto big = client.answer(20000);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->body.size(), kBigAnswerBytes);
    const auto after = client.answer();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->body, "GET /echo/after ");
}

TEST_F(ServerFrontTest, AClientThatDoesNotReadGetsNoMoreRequestsReadAndIsCutOff)
{
    clock::ManualClock manual;
    const clock::ScopedClock scoped(manual);
    // Plain: a Qt TLS socket with a bounded read buffer stops sending as well; the reading under
    // test is the same for both.
    const auto front = startFront(false, ServerFrontOptions{.requestTimeLimit = std::chrono::seconds(10)});
    // A client that takes no more than this from the system.
    RawTlsClient client(front->port(), std::nullopt, QHostAddress(QHostAddress::LocalHost), 64 * 1024);
    // The first answer is far bigger than the client's 64 KiB buffer and the system's buffers
    // together, so most of it stays in the server and holds up the second request.
    client.send(requestTo(front->port(), "/echo/big") + requestTo(front->port(), "/echo/after"));
    ASSERT_TRUE(runUntil([&] { return routes->requests.size() == 1; }));
    drainEvents();
    EXPECT_EQ(routes->requests.size(), 1);  // the second waits while the first answer does

    // The system's buffers took some of the answer in the first period; nothing more moves in
    // the second, and the client is cut off.
    manual.advance(std::chrono::seconds(11));
    drainEvents();
    manual.advance(std::chrono::seconds(11));
    drainEvents();
    // closedByServer reads what has arrived, so the client starts to read only here, after both
    // periods have passed.
    EXPECT_TRUE(client.closedByServer());
    EXPECT_EQ(routes->requests.size(), 1);
}

TEST_F(ServerFrontTest, AnIdleConnectionIsClosedWithoutAnAnswer)
{
    clock::ManualClock manual;
    const clock::ScopedClock scoped(manual);
    const auto front = startFront(true, ServerFrontOptions{.requestTimeLimit = std::chrono::seconds(10)});
    RawTlsClient client(front->port(), certificates().clientConfiguration());
    client.send(requestTo(front->port(), "/echo"));
    ASSERT_TRUE(client.answer());

    manual.advance(std::chrono::seconds(11));
    EXPECT_TRUE(client.closedByServer());
    // closedByServer has already collected all that came, so no further wait is needed. Nothing
    // had been started on the connection, hence no 408 as for a half-sent request.
    EXPECT_FALSE(client.answer(0));
}

}  // namespace

// A process of several that serve one port takes a channel and then leaves the next connections to
// the others for a moment; a single process takes them all at once.
TEST_F(ServerFrontTest, OneOfSeveralProcessesWaitsAfterEachChannelItOpens)
{
    // On the manual clock a pause lasts until the test moves the time, however long the real waits
    // take.
    clock::ManualClock manual;
    const clock::ScopedClock scoped(manual);
    for (const int processes : {1, 2}) {
        SCOPED_TRACE(processes);
        // The list belongs to the fixture, so the channels of the first round would otherwise be
        // counted in the second.
        echo.channels.clear();
        const auto front = startFront(false, ServerFrontOptions{.processes = processes});
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/v1/channel").arg(front->port()));
        QWebSocket first;
        first.open(url);
        ASSERT_TRUE(runUntil([&] { return echo.channels.size() == 1; }));
        QWebSocket second;
        second.open(url);
        // The clock has not moved since the first channel opened, so a pause would still hold the
        // second one back; a single process makes none.
        if (processes == 1) {
            EXPECT_TRUE(runUntil([&] { return echo.channels.size() == 2; }));
            continue;
        }
        // Its connection waits in the system's queue, taken by nobody while the pause lasts.
        drainEvents();
        EXPECT_EQ(echo.channels.size(), 1u);
        // The system may already have completed the TCP connection, but a QWebSocket counts as
        // connected only after the server has answered its handshake.
        EXPECT_NE(second.state(), QAbstractSocket::ConnectedState);
        // Longer than the longest pause, which is 10 ms.
        manual.advance(std::chrono::milliseconds(20));
        EXPECT_TRUE(runUntil([&] { return echo.channels.size() == 2; }));
        EXPECT_TRUE(runUntil([&] { return second.state() == QAbstractSocket::ConnectedState; }));
    }
}
