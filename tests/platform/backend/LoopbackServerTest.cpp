/*
 * Drives the loopback HTTP server over raw TCP, so that requests can be malformed, cut short or
 * pipelined in ways a proper client would not produce. A test writes bytes through RawConnection,
 * which gathers what comes back in received_ and cuts it into RawAnswers one at a time.
 * RecordingHandler stands behind the server, notes each request that reaches it and echoes it, so
 * an empty requests list shows that the server refused on its own. Client and server live in the
 * same process, so the waits run the event loop instead of blocking.
 */
#include "platform/async/Completer.h"
#include "platform/backend/http/LoopbackServer.h"
#include "tests/platform/backend/BackendFixture.h"

#include <QFile>
#include <QTcpSocket>

#include <optional>

using namespace vrex;
using namespace vrex::testing;

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;

// One answer as it came over a raw connection.
struct RawAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;

    QByteArray header(const QByteArray& name) const
    {
        // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes
        // off the value. The first header of that name wins, and a missing one gives an empty
        // array, so it looks the same as a header with no value.
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                return line.mid(colon + 1).trimmed();
            }
        }
        return {};
    }
};

// A client that writes bytes as they are given, the way an attacker on the same machine can:
// no request is checked or completed on this side.
class RawConnection {
public:
    explicit RawConnection(quint16 port)
    {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        // An EXPECT, because gtest's fatal ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(runUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; }));
    }

    void send(const QByteArray& bytes)
    {
        socket_.write(bytes);
        socket_.flush();
    }

    // Writes `total` bytes in small pieces, never holding more than a piece on this side, until
    // all are sent or the server has closed the connection. Answers how many went out.
    qint64 stream(qint64 total)
    {
        const QByteArray piece(64 * kKiB, 'a');
        qint64 sent = 0;
        while (sent < total && socket_.state() == QAbstractSocket::ConnectedState) {
            // The next piece is queued only when the previous one has left the socket's buffer,
            // which keeps this side's memory flat; the resident memory check at the end of the
            // file measures this process and so counts the client too.
            if (socket_.bytesToWrite() > 0) {
                // Meant to run out once the server stops reading.
                cameTrueWithin([&] { return socket_.bytesToWrite() == 0 || socket_.state() != QAbstractSocket::ConnectedState; },
                               2000);
                if (socket_.bytesToWrite() > 0) break;  // the server reads no more
                continue;
            }
            const qint64 size = std::min<qint64>(piece.size(), total - sent);
            socket_.write(piece.constData(), size);
            // Counts bytes handed to the socket, so when the server stops reading the total can
            // include up to one 64 KiB piece that never left this side.
            sent += size;
            // The refusal can arrive while the stream is still going, so it is kept here for
            // answer() to find.
            received_ += socket_.readAll();
        }
        return sent;
    }

    // The next whole answer (head and Content-Length body, none for HEAD), or none within the wait.
    std::optional<RawAnswer> answer(int timeoutMs = kConditionWaitMs, bool toHead = false)
    {
        std::optional<RawAnswer> result;
        runUntil(
            [&] {
                received_ += socket_.readAll();
                result = takeAnswer(toHead);
                return result.has_value();
            },
            timeoutMs);
        return result;
    }

    // Whether the server closed the connection (it is already closed or closes within the wait).
    bool closedByServer(int timeoutMs = kConditionWaitMs)
    {
        return runUntil(
            [&] {
                received_ += socket_.readAll();
                return socket_.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
    }

    void close() { socket_.abort(); }

private:
    std::optional<RawAnswer> takeAnswer(bool toHead)
    {
        // Works on whatever has arrived: until the head and its announced body are complete,
        // received_ is left as it is and the next poll tries again.
        const qsizetype end = received_.indexOf("\r\n\r\n");
        if (end < 0) return std::nullopt;
        RawAnswer answer;
        answer.head = received_.left(end);
        // "HTTP/1.1 " is nine characters, so for "HTTP/1.1 431 ..." this reads 431.
        answer.status = answer.head.mid(9, 3).toInt();
        // A HEAD answer announces a length whose body is never sent, so waiting for it would run
        // into the timeout. With no Content-Length, as in an interim 100, the length becomes 0.
        const qint64 length = toHead ? 0 : answer.header("Content-Length").toLongLong();
        if (received_.size() < end + 4 + length) return std::nullopt;
        answer.body = received_.mid(end + 4, length);
        // Only this answer's bytes go; the start of the next one stays for the following call,
        // which pipelined requests need.
        received_.remove(0, end + 4 + length);
        return answer;
    }

    QTcpSocket socket_;
    QByteArray received_;
};

// The resident memory of this process, where /proc tells it.
std::optional<qint64> residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The line reads like "VmRSS:   12345 kB": dropping the first six characters and taking
        // the first word gives 12345, which is turned into bytes.
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong() * kKiB;
    }
    return std::nullopt;
}

// Answers every request with its own method, path and body; a request may be held until the
// test lets it go.
struct RecordingHandler final : backend::RouteHandler {
    QList<backend::HttpRequest> requests;
    // Empty: answers go out at once. Set: each respond() call waits for the completer's future.
    std::optional<Completer<void>> hold;

    bool accepts(const backend::HttpRequest&) const override { return true; }
    QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override
    {
        // Recorded before the wait, so a test can see that a request has arrived while its answer
        // is still held.
        requests.append(request);
        if (hold) {
            // A copy, because the test may reset hold while this coroutine is still suspended on
            // it.
            const Completer<void> waiting = *hold;
            co_await waiting.future();
        }
        // With an empty body the text still ends in the separating space, hence expected values
        // such as "GET /other ".
        co_return backend::HttpResponse::text(200, request.method + ' ' + request.encodedPath.toLatin1() + ' ' + request.body);
    }
};

class LoopbackServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listenOn(0));
        server.addHandler(handler);
    }

    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(server.port()); }
    QByteArray origin() const { return "http://" + host(); }

    // A whole request with the server's own Host.
    QByteArray request(const QByteArray& method, const QByteArray& target, const QByteArray& headers = {},
                       const QByteArray& body = {}) const
    {
        // Each line in headers must bring its own line ending. A length is added only for a
        // non-empty body, so a test that announces a false length passes no body here and appends
        // the bytes itself; otherwise the request would carry two lengths.
        QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\nHost: " + host() + "\r\n" + headers;
        if (!body.isEmpty()) bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return bytes + "\r\n" + body;
    }

    int openConnections() const
    {
        int open = 0;
        // Counts the server's ends of the connections, which relies on its sockets being its
        // QObject descendants.
        for (const QTcpSocket* socket : server.findChildren<QTcpSocket*>()) {
            if (socket->state() == QAbstractSocket::ConnectedState) ++open;
        }
        return open;
    }

    backend::LoopbackServer server;
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
};

class LoopbackServerOfTheBackendTest : public BackendTest {};

}  // namespace

TEST_F(LoopbackServerTest, AHeaderBlockOverItsLimitIsRefusedWithoutReadingOn)
{
    RawConnection client(server.port());
    // The header line is never ended, so the server cannot find the end of the head and has to
    // stop at its own limit.
    client.send("GET / HTTP/1.1\r\nHost: " + host() + "\r\nX-Padding: ");
    const qint64 sent = client.stream(64 * kMiB);
    const auto answer = client.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 431);
    EXPECT_EQ(answer->header("Connection"), "close");
    EXPECT_TRUE(client.closedByServer());
    EXPECT_LT(sent, 64 * kMiB) << "the server went on reading the header block";
    EXPECT_TRUE(handler->requests.isEmpty());
    // What was held may pass the head limit by at most one socket read buffer.
    EXPECT_LE(server.peakRequestBytes(), backend::kMaxRequestHeadBytes + backend::kSocketReadBufferBytes);
}

TEST_F(LoopbackServerTest, MalformedOrAmbiguousRequestsAreRefusedAndTheConnectionClosed)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int status;
    };
    const QByteArray ours = "Host: " + host() + "\r\n";
    // Besides plain syntax errors, the rows cover requests that two parsers could read
    // differently: repeated Host or length headers are refused even when equal, and so is a
    // chunked body with a length beside it. The status tells the reason: 421 for a host that is
    // not this server, 411 for chunked coding in place of a plain length, 413 for 65537 bytes,
    // which is 64 KiB and one more, 505 for the protocol version, and 400 for the rest.
    const std::vector<Case> cases{
        {"two Host headers", "GET / HTTP/1.1\r\n" + ours + "Host: evil.example\r\n\r\n", 400},
        {"two equal Host headers", "GET / HTTP/1.1\r\n" + ours + ours + "\r\n", 400},
        {"no Host header", "GET / HTTP/1.1\r\n\r\n", 400},
        {"another Host", "GET / HTTP/1.1\r\nHost: evil.example:" + QByteArray::number(server.port()) + "\r\n\r\n", 421},
        {"a length that is no number", "POST / HTTP/1.1\r\n" + ours + "Content-Length: ten\r\n\r\n", 400},
        {"a negative length", "POST / HTTP/1.1\r\n" + ours + "Content-Length: -1\r\n\r\n", 400},
        {"a list of lengths", "POST / HTTP/1.1\r\n" + ours + "Content-Length: 3, 3\r\n\r\nabc", 400},
        {"a length past any number", "POST / HTTP/1.1\r\n" + ours + "Content-Length: 99999999999999999999999\r\n\r\n", 400},
        {"two differing lengths", "POST / HTTP/1.1\r\n" + ours + "Content-Length: 3\r\nContent-Length: 300\r\n\r\nabc", 400},
        {"two equal lengths", "POST / HTTP/1.1\r\n" + ours + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nabc", 400},
        {"a chunked body", "POST / HTTP/1.1\r\n" + ours + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 411},
        {"chunked and a length", "POST / HTTP/1.1\r\n" + ours + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\nabc", 411},
        {"a body over the limit", "POST / HTTP/1.1\r\n" + ours + "Content-Length: 65537\r\n\r\n", 413},
        {"no request line", "HELLO\r\n\r\n", 400},
        {"another protocol", "GET / HTTP/2.0\r\n" + ours + "\r\n", 505},
        {"an absolute target", "GET http://evil.example/ HTTP/1.1\r\n" + ours + "\r\n", 400},
        {"a header without a colon", "GET / HTTP/1.1\r\n" + ours + "X-Broken\r\n\r\n", 400},
        {"space before the colon", "GET / HTTP/1.1\r\n" + ours + "X-Name : v\r\n\r\n", 400},
        {"a folded header", "GET / HTTP/1.1\r\n" + ours + "X-Name: a\r\n b\r\n\r\n", 400},
        {"a bare line feed", "GET / HTTP/1.1\n" + ours + "\r\n", 400},
        {"a control byte in the target", "GET /a\x01 HTTP/1.1\r\n" + ours + "\r\n", 400},
    };
    for (const Case& c : cases) {
        RawConnection client(server.port());
        client.send(c.bytes);
        const auto answer = client.answer();
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->status, c.status) << c.what;
        EXPECT_EQ(answer->header("Connection"), "close") << c.what;
        EXPECT_TRUE(client.closedByServer()) << c.what;
    }
    EXPECT_TRUE(handler->requests.isEmpty());
}

TEST_F(LoopbackServerTest, ALyingLengthNeitherWedgesNorConfusesTheServer)
{
    // More announced than sent: nothing is answered, and the connection holds no more than
    // what came, while others are served.
    RawConnection waiting(server.port());
    // Ten bytes of the announced 100, so the server is left waiting for 90 more.
    waiting.send(request("POST", "/short", "Content-Length: 100\r\n") + "only ten b");
    RawConnection other(server.port());
    other.send(request("GET", "/other"));
    const auto served = other.answer();
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, "GET /other ");
    EXPECT_FALSE(waiting.answer(200)) << "a wait meant to run out";
    ASSERT_EQ(handler->requests.size(), 1);
    EXPECT_LE(server.peakRequestBytes(), backend::kMaxRequestHeadBytes + backend::kSocketReadBufferBytes);
    waiting.close();
    // The abandoned connection is let go, and the one still open belongs to other.
    EXPECT_TRUE(runUntil([&] { return openConnections() == 1; }));

    // Less announced than sent: the body is what was announced; the rest is read as the next
    // request, and this one is none.
    RawConnection longer(server.port());
    // The body ends after abc, and "def" with its blank line is then parsed as a request line
    // without a target or a version, hence the 400 below.
    longer.send(request("POST", "/long", "Content-Length: 3\r\n") + "abcdef\r\n\r\n");
    const auto first = longer.answer();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body, "POST /long abc");
    const auto second = longer.answer();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 400);
    EXPECT_TRUE(longer.closedByServer());
    EXPECT_EQ(handler->requests.size(), 2);
}

TEST_F(LoopbackServerTest, OneRequestAtATimeIsReadOnAConnectionThatStaysOpen)
{
    handler->hold.emplace();
    RawConnection client(server.port());
    // All three go out in one write, so the later two do not depend on the first answer to be
    // sent.
    client.send(request("POST", "/first", {}, "one") + request("GET", "/second") + request("HEAD", "/third"));
    ASSERT_TRUE(runUntil([&] { return handler->requests.size() == 1; }));
    drainEvents();
    EXPECT_EQ(handler->requests.size(), 1) << "a later request was read while an answer was pending";

    // Completing has to come first, because reset() drops the fixture's completer. With hold
    // empty, the second and third requests are answered without a wait.
    handler->hold->complete();
    handler->hold.reset();
    const auto first = client.answer();
    const auto second = client.answer();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->body, "POST /first one");
    EXPECT_EQ(second->body, "GET /second ");
    // HEAD: the length of the body it would have, and no body.
    const auto third = client.answer(kConditionWaitMs, true);
    ASSERT_TRUE(third);
    // "HEAD /third " with its trailing space is 4 + 1 + 6 + 1 = 12 characters.
    EXPECT_EQ(third->header("Content-Length"), "12");
    EXPECT_TRUE(third->body.isEmpty());
    EXPECT_FALSE(client.closedByServer(100)) << "a wait meant to run out";

    client.send(request("GET", "/last", "Connection: close\r\n"));
    const auto last = client.answer();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->body, "GET /last ");
    EXPECT_EQ(last->header("Connection"), "close");
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(LoopbackServerTest, AnAnswerForAConnectionThatClosedMeanwhileIsDropped)
{
    handler->hold.emplace();
    {
        RawConnection client(server.port());
        client.send(request("GET", "/slow"));
        ASSERT_TRUE(runUntil([&] { return handler->requests.size() == 1; }));
        client.close();
    }
    EXPECT_TRUE(runUntil([&] { return openConnections() == 0; }));
    // The handler resumes now, with its connection already gone, and a new connection must then be
    // served as usual.
    handler->hold->complete();
    drainEvents();

    RawConnection next(server.port());
    handler->hold.reset();
    next.send(request("GET", "/next"));
    const auto answer = next.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "GET /next ");
}

TEST_F(LoopbackServerTest, AClientThatWaitsForContinueGetsItOnlyForABodyWithinTheLimit)
{
    RawConnection client(server.port());
    // The body is withheld here: request() gets none, and "hello" follows after the interim
    // answer.
    client.send(request("POST", "/form", "Content-Length: 5\r\nExpect: 100-continue\r\n"));
    const auto proceed = client.answer();
    ASSERT_TRUE(proceed);
    EXPECT_EQ(proceed->status, 100);
    client.send("hello");
    const auto answer = client.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "POST /form hello");

    RawConnection tooMuch(server.port());
    tooMuch.send(request("POST", "/form", "Content-Length: 268435456\r\nExpect: 100-continue\r\n"));
    // The first answer must already be the 413; an interim 100 here would invite the client to
    // send 256 MiB.
    const auto refused = tooMuch.answer();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
}

// A web page the person opens may post a plain form, a multipart form or text to the loopback
// address without asking first; such a post from anywhere but this server's own pages is refused.
TEST_F(LoopbackServerTest, APlainPostFromAnotherOriginIsRefused)
{
    struct Case {
        QByteArray contentType;  // empty: none sent
        QByteArray origin;       // empty: none sent
        int status;
    };
    const QByteArray localhost = "http://localhost:" + QByteArray::number(server.port());
    const QByteArray otherPort = "http://127.0.0.1:" + QByteArray::number(server.port() + 1);
    // The origin has to match in scheme, host and port: the same address under https or on the
    // next port is refused, and so is the literal null that browsers send for opaque origins.
    // localhost counts as this server. The content type is compared without regard to case, and a
    // post without one is judged like a form. With no Origin header the post passes.
    const std::vector<Case> cases{
        {"application/x-www-form-urlencoded", "https://evil.example", 403},
        {"multipart/form-data; boundary=x", "https://evil.example", 403},
        {"text/plain;charset=UTF-8", "https://evil.example", 403},
        {"", "https://evil.example", 403},
        {"application/x-www-form-urlencoded", "null", 403},
        {"application/x-www-form-urlencoded", otherPort, 403},
        {"application/x-www-form-urlencoded", "https://127.0.0.1:" + QByteArray::number(server.port()), 403},
        {"Application/X-WWW-Form-Urlencoded", "https://evil.example", 403},
        {"application/x-www-form-urlencoded", origin(), 200},
        {"application/x-www-form-urlencoded", localhost, 200},
        {"application/x-www-form-urlencoded", "", 200},
        {"application/json", "https://evil.example", 200},  // a browser must ask first, and is never told yes
    };
    for (const Case& c : cases) {
        QByteArray headers;
        if (!c.contentType.isEmpty()) headers += "Content-Type: " + c.contentType + "\r\n";
        if (!c.origin.isEmpty()) headers += "Origin: " + c.origin + "\r\n";
        RawConnection client(server.port());
        client.send(request("POST", "/form", headers, "a=1"));
        const auto answer = client.answer();
        ASSERT_TRUE(answer) << c.contentType.constData() << " from " << c.origin.constData();
        EXPECT_EQ(answer->status, c.status) << c.contentType.constData() << " from " << c.origin.constData();
    }
    // The four rows that expect 200; a refused post is never handed to the handler.
    EXPECT_EQ(handler->requests.size(), 4);

    // Reading is not refused: a page cannot read the answer anyway.
    RawConnection reader(server.port());
    reader.send(request("GET", "/page", "Origin: https://evil.example\r\n"));
    const auto answer = reader.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

// A handler states how much body it takes; the server judges it from the request head.
TEST_F(LoopbackServerTest, EachHandlerStatesItsBodyLimit)
{
    struct SmallHandler final : backend::RouteHandler {
        bool accepts(const backend::HttpRequest& request) const override { return request.encodedPath == "/small"; }
        qint64 maxBodyBytes(const backend::HttpRequest&) const override { return 8; }
        QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override
        {
            co_return backend::HttpResponse::text(200, request.body);
        }
    };
    backend::LoopbackServer own;
    ASSERT_TRUE(own.listenOn(0));
    // RecordingHandler accepts /small as well, so the 413 for nine bytes needs the small handler,
    // added first, to be the one whose limit counts.
    own.addHandler(std::make_shared<SmallHandler>());
    own.addHandler(handler);
    const QByteArray ownHost = "Host: 127.0.0.1:" + QByteArray::number(own.port()) + "\r\n";

    struct Case {
        QByteArray path;
        qint64 size;
        int status;
    };
    for (const Case& c : std::vector<Case>{{"/small", 8, 200},
                                           {"/small", 9, 413},
                                           {"/other", backend::kDefaultMaxBodyBytes, 200},
                                           {"/other", backend::kDefaultMaxBodyBytes + 1, 413}}) {
        RawConnection client(own.port());
        client.send("POST " + c.path + " HTTP/1.1\r\n" + ownHost + "Content-Length: " + QByteArray::number(c.size) +
                    "\r\n\r\n" + QByteArray(c.size, 'b'));
        const auto answer = client.answer();
        ASSERT_TRUE(answer) << c.path.constData() << ' ' << c.size;
        EXPECT_EQ(answer->status, c.status) << c.path.constData() << ' ' << c.size;
    }
}

// The cost of a huge form sent to the token endpoint: refused from its head, held no further.
TEST_F(LoopbackServerOfTheBackendTest, AHugeTokenRequestIsRefusedAndCostsNoMoreThanTheLimit)
{
    // Empty where /proc cannot be read; the growth check is then skipped and the figure printed
    // below is -1.
    const std::optional<qint64> before = residentBytes();
    RawConnection client(backend->port());
    client.send("POST /token HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(backend->port()) +
                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + QByteArray::number(256 * kMiB) +
                "\r\n\r\n");
    const qint64 sent = client.stream(8 * kMiB);
    const auto answer = client.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
    EXPECT_EQ(answer->header("Connection"), "close");
    EXPECT_TRUE(client.closedByServer());
    EXPECT_LE(backend->server().peakRequestBytes(), backend::kDefaultMaxBodyBytes);
    if (const std::optional<qint64> after = residentBytes(); before && after) {
        EXPECT_LT(*after - *before, 16 * kMiB) << "sent " << sent << " bytes";
    }
    std::cout << "[ figures  ] 256 MiB form to /token: streamed " << sent / kKiB << " KiB, server held at most "
              << backend->server().peakRequestBytes() << " bytes, resident memory grew by "
              << (before && residentBytes() ? (*residentBytes() - *before) / kKiB : -1) << " KiB\n";

    // The token endpoint itself is unharmed.
    EXPECT_EQ(http.postForm(endpoints().tokenEndpoint, {{"grant_type", "authorization_code"}}).json().value("error"),
              "invalid_client");
    EXPECT_EQ(http.post(endpoints().tokenEndpoint, QByteArray(backend::kDefaultMaxBodyBytes + 1, 'a'),
                        "application/x-www-form-urlencoded")
                  .status,
              413);
}
