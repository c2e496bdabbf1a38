// downloadBytes against the real loopback server and a scripted local HTTP server.
#include "core/network/Download.h"
#include "core/utils/StateError.h"
#include "platform/async/Timeout.h"
#include "platform/storage/Storage.h"
#include "tests/platform/backend/BackendFixture.h"
#include "tests/support/StartedTask.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <map>

using namespace std::chrono_literals;
using namespace vrex;
using namespace vrex::testing;

namespace {

// Answers each path with a fixed response, or never ("/silent"); remembers the requests it got.
class ScriptedServer {
public:
    ScriptedServer()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }

    // The path must be filled in last: it can contain "%2F", which a later arg() call would take
    // for a placeholder.
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path); }
    void script(const QByteArray& path, const QByteArray& response) { responses_[path] = response; }
    const QList<QByteArray>& requests() const { return requests_; }

private:
    // A request may arrive in pieces, so bytes gather per socket until the blank line that ends
    // the headers. "GET /ok HTTP/1.1" split at spaces gives "/ok", and a query remains part of the
    // path, so scripts must include it.
    void answer(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        // Noted before the answer is looked up, so that a test can wait for a request that will
        // never be answered.
        requests_ << buffer;
        const QByteArray path = buffer.split(' ').value(1);
        buffer.clear();
        const auto response = responses_.find(path);
        if (response == responses_.end()) return;  // never answers
        socket->write(response->second);
        // Closes only after the bytes written above have gone out.
        socket->disconnectFromHost();
    }

    static QByteArray reply(const QByteArray& status, const QByteArray& body)
    {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

    QTcpServer server_;
    std::map<QByteArray, QByteArray> responses_;
    // One buffer per connection, so pieces of two simultaneous requests can't mix.
    std::map<QTcpSocket*, QByteArray> buffers_;
    QList<QByteArray> requests_;

public:
    static QByteArray response(const QByteArray& status, const QByteArray& body = {}) { return reply(status, body); }
};

class DownloadTest : public BackendTest {
protected:
    ScriptedServer server;
};

// Turns the stored exception into a short text for comparison. The download must have finished
// with an error, since rethrowing a null exception pointer is undefined. A StateError keeps its
// message because that carries the HTTP status.
QString failureOf(const StartedTask<QByteArray>& download)
{
    try {
        std::rethrow_exception(download.error());
    } catch (const StateError& e) {
        return QStringLiteral("StateError ") + QString::fromUtf8(e.what());
    } catch (const TimeoutError&) {
        return QStringLiteral("TimeoutError");
    } catch (const NetworkError&) {
        return QStringLiteral("NetworkError");
    } catch (const std::invalid_argument&) {
        return QStringLiteral("invalid_argument");
    } catch (...) {
        return QStringLiteral("other");
    }
}

}  // namespace

TEST_F(DownloadTest, aStoredFileComesWholeFromTheLoopbackServerWithoutARange)
{
    const QString uid = signInDirectly().uid();
    QByteArray data(70000, Qt::Uninitialized);
    // The pattern repeats every 253 bytes, which doesn't line up with blocks sized in powers of
    // two. Byte 65536 is 9 while byte 0 is 0, so a repeated or misplaced block would show.
    for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 253);
    const storage::Reference ref = backend->storage().ref("users/" + uid + "/module.bin");
    awaitTask(ref.putData(data).result());
    const QString url = awaitTask(ref.getDownloadURL());

    EXPECT_EQ(awaitTask(downloadBytes(url)), data);
}

// A document keeps the URL its file was given; at a later run the loopback server may listen on
// another port, and the file is fetched there. Another server's URL is fetched as it is.
TEST_F(DownloadTest, aStoredFileIsFetchedWhereTheServerListensNowAndOtherUrlsAsTheyAre)
{
    const QString uid = signInDirectly().uid();
    const QByteArray data("the photo's bytes");
    const storage::Reference ref = backend->storage().ref("users/" + uid + "/photo.jpg");
    awaitTask(ref.putData(data).result());
    const QString url = awaitTask(ref.getDownloadURL());
    const quint16 firstPort = backend->port();

    quint16 nextPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        // The system picks a free port for the probe, and leaving this block closes it so that the
        // backend can take the port.
        nextPort = probe.serverPort();
    }
    ASSERT_NE(nextPort, firstPort);
    backend::ServiceSettings next;
    next.port = nextPort;
    start(next);
    // The download is given nothing but the old URL, so the restarted backend has to be the
    // default one for the present port to be found.
    backend->installAsDefault();
    ASSERT_EQ(backend->port(), nextPort);

    // Nothing listens on the port the URL names any more.
    EXPECT_EQ(awaitTask(downloadBytes(url)), data);

    // A loopback server of another program, in the store's URL shape but of another bucket.
    const QByteArray foreignPath = "/v0/b/another-bucket/o/users%2Fx%2Fphoto.jpg?alt=media&token=t";
    server.script(foreignPath, ScriptedServer::response("200 OK", "foreign bytes"));
    EXPECT_EQ(awaitTask(downloadBytes(server.url(QString::fromLatin1(foreignPath)))), "foreign bytes");
    // The one request shows that this address was contacted as written, though its path looks like
    // the store's.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(DownloadTest, onlyStatus200Succeeds)
{
    server.script("/ok", ScriptedServer::response("200 OK", "whole body"));
    // A 206 carries a body too, and accepting it would pass off a part as the whole file.
    server.script("/partial", ScriptedServer::response("206 Partial Content", "part"));
    server.script("/unchanged", ScriptedServer::response("304 Not Modified"));
    server.script("/missing", ScriptedServer::response("404 Not Found", "no"));

    EXPECT_EQ(awaitTask(downloadBytes(server.url("/ok"))), "whole body");
    // first() needs a list that isn't empty, so this stops the test before the next line.
    ASSERT_FALSE(server.requests().isEmpty());
    // Header names may come in upper or lower case, so the request is lowered before the search.
    EXPECT_FALSE(server.requests().first().toLower().contains("range:")) << "the whole file is asked for";

    const std::pair<const char*, const char*> failures[] = {
        {"/partial", "StateError download 206"},
        {"/unchanged", "StateError download 304"},
        {"/missing", "StateError download 404"},
    };
    for (const auto& [path, expected] : failures) {
        StartedTask<QByteArray> download(downloadBytes(server.url(path)));
        ASSERT_TRUE(download.finish());
        EXPECT_EQ(failureOf(download), expected) << path;
    }
}

TEST_F(DownloadTest, aServerThatDoesNotAnswerTimesOutAfter45Seconds)
{
    StartedTask<QByteArray> download(downloadBytes(server.url("/silent")));
    // The request must have arrived before the clock moves, so that the full 45 s are measured
    // from a download already under way.
    ASSERT_TRUE(runUntil([&] { return !server.requests().isEmpty(); }));
    clock.advance(44999ms);
    drainEvents();
    EXPECT_FALSE(download.isDone());
    // 44999 ms + 1 ms reaches the limit exactly, so both a shorter and a longer limit would fail
    // this test.
    clock.advance(1ms);
    ASSERT_TRUE(download.finish());
    EXPECT_EQ(failureOf(download), "TimeoutError");
}

TEST_F(DownloadTest, aDownloadGivenItsOwnTimeOutEndsThen)
{
    // The caller's 25 s replace the usual 45 s. Otherwise the download would still be waiting when
    // the clock reaches 25000 ms.
    StartedTask<QByteArray> download(downloadBytes(server.url("/silent"), 25s));
    ASSERT_TRUE(runUntil([&] { return !server.requests().isEmpty(); }));
    clock.advance(24999ms);
    drainEvents();
    EXPECT_FALSE(download.isDone());
    clock.advance(1ms);
    ASSERT_TRUE(download.finish());
    EXPECT_EQ(failureOf(download), "TimeoutError");
}

TEST_F(DownloadTest, badUrlsAndRefusedConnectionsFail)
{
    // One has no scheme, one has a scheme that is not for the web and one names no host. They fail
    // as bad arguments, unlike the connection failure below.
    for (const QString& url : {QStringLiteral("not a url"), QStringLiteral("file:///etc/passwd"), QStringLiteral("https://")}) {
        StartedTask<QByteArray> download(downloadBytes(url));
        ASSERT_TRUE(download.finish());
        EXPECT_EQ(failureOf(download), "invalid_argument") << url.toStdString();
    }

    QTcpServer closed;
    // Listening and closing again yields a port number that was free a moment ago, so connecting
    // to it is refused at once and doesn't run into the time limit.
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    StartedTask<QByteArray> refused(downloadBytes(QStringLiteral("http://127.0.0.1:%1/x").arg(port)));
    ASSERT_TRUE(refused.finish());
    EXPECT_EQ(failureOf(refused), "NetworkError");
}
