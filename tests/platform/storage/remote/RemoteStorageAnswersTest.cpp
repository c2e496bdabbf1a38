// The remote engine against servers that misbehave: answers that do not parse, an answer that
// never comes. No database: a loopback server answers as each case says.
#include "platform/backend/http/LoopbackServer.h"
#include "platform/clock/Clock.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/remote/RemoteStorageEngine.h"
#include "platform/storage/remote/UploadJournal.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FilePermissions.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::storage;
using vrex::testing::awaitTask;
using vrex::testing::runUntil;

namespace {

// The ownership cases further down spell this name out inside their URLs, so a change here must be
// made there too.
const char* const kAnswersBucket = "vrex-server.appspot.com";

// Ready at once, so a request in these tests does not wait for a sign-in. The scripted routes do
// not look at the token.
QCoro::Task<std::optional<QString>> answersTestToken()
{
    co_return QStringLiteral("token-jana");
}

// Answers every request with what `answer` makes of it.
class ScriptedRoutes final : public backend::RouteHandler {
public:
    // Must be set before a request arrives: calling an empty std::function throws. SetUp leaves it
    // empty, and the tests that send requests here set it for each case.
    std::function<backend::HttpResponse(const backend::HttpRequest&)> answer;

    // Takes any path and method, so what a case checks is how the engine reads an answer, not
    // which address it asked.
    bool accepts(const backend::HttpRequest&) const override { return true; }
    // The request is taken by value, so it lives in the coroutine's frame and not with the caller.
    QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override { co_return answer(request); }
};

// The header says JSON even where the body is not, so a failure comes from reading the body and
// not from its declared type.
backend::HttpResponse rawAnswer(int status, const QByteArray& body)
{
    backend::HttpResponse response;
    response.status = status;
    response.setHeader("Content-Type", "application/json");
    response.body = body;
    return response;
}

// Returns null when the engine does not open, with the reason dropped; callers assert the pointer.
// The timeout runs on the app's clock, so under a manual clock the default ten seconds pass only
// if the test advances it.
std::shared_ptr<RemoteStorageEngine> answersEngine(const QUrl& base, const QString& folder,
                                                   std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    RemoteStorageOptions options;
    options.baseUrl = base;
    options.bucket = kAnswersBucket;
    options.folder = folder;
    options.requestTimeout = timeout;
    options.idToken = [] { return answersTestToken(); };
    return RemoteStorageEngine::open(options);
}

// Takes a call and not a task, because a QCoro task starts running as soon as it is made: the
// request must not leave before the case's answer is in place. Empty means success. An exception
// of another type is not caught here and fails the test by itself.
QString answersFailureOf(std::function<QCoro::Task<>()> call)
{
    try {
        awaitTask(call(), 10000);
    } catch (const StorageException& e) {
        return e.code();
    }
    return {};
}

// The overloads turn tasks with different results into one Task<> type, so a single table can hold
// them all. The result is dropped, while an exception passes through co_await to the caller. The
// task is a parameter by value, which keeps it alive in this frame until it ends.
QCoro::Task<> answersIgnoring(QCoro::Task<FullMetadata> task)
{
    co_await task;
}

QCoro::Task<> answersIgnoring(QCoro::Task<Listing> task)
{
    co_await task;
}

QCoro::Task<> answersIgnoring(QCoro::Task<QString> task)
{
    co_await task;
}

QCoro::Task<> answersIgnoring(QCoro::Task<QByteArray> task)
{
    co_await task;
}

// An upload's outcome: its failure's code, or empty on success.
QString uploadFailureOf(RemoteStorageEngine& engine, const QString& path, const QByteArray& data)
{
    // The callbacks write to these locals by reference, so the wait below has to see the upload
    // end before the function returns.
    bool ended = false;
    QString code;
    // The first callback, progress, is left empty: only the end of the upload matters here.
    const auto control = engine.startUpload(path, data, {},
                                            UploadObserver{{},
                                                           [&](const FullMetadata&) { ended = true; },
                                                           [&](std::exception_ptr error) {
                                                               ended = true;
                                                               try {
                                                                   std::rethrow_exception(error);
                                                               } catch (const StorageException& e) {
                                                                   code = e.code();
                                                               } catch (...) {
                                                                   // A marker that equals no expected code. Without it,
                                                                   // an exception of a foreign type would leave the
                                                                   // code empty and read as success.
                                                                   code = QStringLiteral("(other)");
                                                               }
                                                           }});
    // Ten real seconds at most. The check does not stop the function, so a timeout is reported
    // here and an empty code goes back to the caller.
    EXPECT_TRUE(runUntil([&] { return ended; }, 10000));
    return code;
}

// A scripted server and an engine pointed at it, fresh for each test. Members are destroyed in
// reverse order, so the engine goes first, then the server, and the manual clock last; keep the
// clock declared above whatever may still hold a timer on it.
class RemoteStorageAnswersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        routes = std::make_shared<ScriptedRoutes>();
        server.addHandler(routes);
        // Port 0 lets the system pick a free one, so the base URL is known only after this and the
        // engine has to be opened later.
        ASSERT_TRUE(server.listenOn(0));
        ASSERT_TRUE(folder.isValid());
        engine = answersEngine(server.baseUrl(), folder.path());
        ASSERT_TRUE(engine);
    }

    clock::ManualClock manualClock;
    clock::ScopedClock scopedClock{manualClock};
    vrex::testing::TemporaryDir folder;
    std::shared_ptr<ScriptedRoutes> routes;
    backend::LoopbackServer server;
    std::shared_ptr<RemoteStorageEngine> engine;
};

}  // namespace

// Each case pairs one answer with one call and the code it must end with. An empty expected code
// means the call succeeds.
TEST_F(RemoteStorageAnswersTest, AnAnswerThatDoesNotParseIsAnErrorOfItsOwn)
{
    const QString path = QStringLiteral("users/jana/a.jpg");
    // The good answer that other cases spoil by replacing text in it, so its exact spelling
    // matters: a replacement that finds nothing would leave the answer good. Its bucket is not the
    // engine's own, and the case that reads succeeds all the same.
    const QByteArray goodObject =
        R"({"bucket":"b","name":"users/jana/a.jpg","size":3,"contentType":"image/jpeg","md5Hash":"x","generation":"1",)"
        R"("timeCreated":"2026-01-01T12:00:00.000Z","updated":"2026-01-01T12:00:00.000Z","downloadTokens":"t"})";
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        std::function<QCoro::Task<>()> call;
        QString expected;
    };
    // The case with the untouched object is the control: it shows that the spoiled copies fail for
    // what was changed in them. Replacing the time changes both timeCreated and updated, since
    // QByteArray replaces every occurrence.
    const std::vector<Case> cases{
        {"metadata not JSON", 200, "{not json", [&] { return answersIgnoring(engine->getMetadata(path)); },
         codes::kUnknown},
        {"metadata an array", 200, "[1,2]", [&] { return answersIgnoring(engine->getMetadata(path)); },
         codes::kUnknown},
        {"metadata without a size", 200, R"({"bucket":"b","name":"users/jana/a.jpg"})",
         [&] { return answersIgnoring(engine->getMetadata(path)); }, codes::kUnknown},
        {"metadata with a bad time", 200, QByteArray(goodObject).replace("2026-01-01T12:00:00.000Z", "soon"),
         [&] { return answersIgnoring(engine->getMetadata(path)); }, codes::kUnknown},
        {"metadata that reads", 200, goodObject, [&] { return answersIgnoring(engine->getMetadata(path)); }, QString()},
        {"a URL without a token", 200, QByteArray(goodObject).replace(R"(,"downloadTokens":"t")", ""),
         [&] { return answersIgnoring(engine->getDownloadURL(path)); }, codes::kUnknown},
        {"a listing of numbers", 200, R"({"items":[1],"prefixes":[]})",
         [&] { return answersIgnoring(engine->list(QStringLiteral("users/jana"))); }, codes::kUnknown},
        {"a listing without prefixes", 200, R"({"items":[]})",
         [&] { return answersIgnoring(engine->list(QStringLiteral("users/jana"))); }, codes::kUnknown},
        // A refusal whose body does not parse is still judged by its status.
        {"a refusal not in JSON", 403, "<html>no</html>", [&] { return answersIgnoring(engine->getData(path, 10)); },
         codes::kUnauthorized},
        {"a refusal of its own kind", 404, R"({"error":{"status":"object-not-found","message":"gone"}})",
         [&] { return answersIgnoring(engine->getMetadata(path)); }, codes::kObjectNotFound},
    };
    for (const Case& c : cases) {
        // The handler keeps a reference to the case, which lives in the table; the call below ends
        // before the next turn installs another.
        routes->answer = [&c](const backend::HttpRequest&) { return rawAnswer(c.status, c.body); };
        EXPECT_EQ(answersFailureOf(c.call), c.expected) << c.what;
    }
}

// Walks an upload through its start, its chunk and its finish, with one of these answers spoiled
// in each case, and expects the same code wherever it breaks off.
TEST_F(RemoteStorageAnswersTest, AnUploadWhoseServerAnswersNonsenseFails)
{
    struct Case {
        const char* what;
        QByteArray begun;  // the answer to the upload's start (201)
        QByteArray chunk;  // the answer to its chunks (200)
    };
    // The sizes fit the three bytes sent. In the fourth case the server claims 99 received of 3.
    // In the last one the chunk's answer says 3 of 3, so the upload goes on to its finish and
    // fails on the answer given there.
    const std::vector<Case> cases{
        {"a start that is not JSON", "{{", R"({"received":3,"size":3})"},
        {"a start without an id", R"({"uploadId":7})", R"({"received":3,"size":3})"},
        {"a chunk without an offset", R"({"uploadId":"u1","received":0,"size":3})", R"({"size":3})"},
        {"a chunk past the size", R"({"uploadId":"u1","received":0,"size":3})", R"({"received":99,"size":3})"},
        {"a finish that is not metadata", R"({"uploadId":"u1","received":0,"size":3})", R"({"received":3,"size":3})"},
    };
    for (const Case& c : cases) {
        routes->answer = [&c](const backend::HttpRequest& request) {
            // Asked before the plain POST below, because a finish is a POST too and would
            // otherwise get the answer meant for a start. Its name is a number, so it does not
            // read as metadata.
            if (request.method == "POST" && request.encodedPath.endsWith("/finish"))
                return rawAnswer(200, R"({"name":1})");
            if (request.method == "POST") return rawAnswer(201, c.begun);
            // Whatever is not a POST gets the chunk's answer.
            return rawAnswer(200, c.chunk);
        };
        EXPECT_EQ(uploadFailureOf(*engine, QStringLiteral("users/jana/b.jpg"), "abc"),
                  QString::fromLatin1(codes::kUnknown))
            << c.what;
    }
}

TEST_F(RemoteStorageAnswersTest, ARequestWithoutAnAnswerEndsWhenItsTimeIsUpOnTheAppsClock)
{
    // A server that takes connections and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // Sockets taken from the server stay open as its children, and a filled list tells the test
    // that the engine's connection has arrived.
    std::vector<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection()) held.push_back(socket);
    });
    // A limit of 30 seconds on the manual clock, and a journal folder apart from that of the
    // fixture's engine.
    const auto waiting = answersEngine(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())),
                                       folder.filePath(QStringLiteral("silent")), std::chrono::seconds(30));
    ASSERT_TRUE(waiting);

    bool ended = false;
    QString code;
    // Captures nothing and takes its references as parameters, which a coroutine keeps in its own
    // frame. It marks the end on success as well, with the failure's code left empty.
    auto watch = [](QCoro::Task<FullMetadata> task, bool& done, QString& failure) -> QCoro::Task<> {
        try {
            co_await task;
        } catch (const StorageException& e) {
            failure = e.code();
        }
        done = true;
    };
    // The request starts here and the task is held, not awaited, because the test itself has to
    // move the clock while it is under way.
    auto watching = watch(waiting->getMetadata(QStringLiteral("users/jana/a.jpg")), ended, code);
    ASSERT_TRUE(runUntil([&] { return !held.empty(); }, 10000));
    // Lets the request settle before time moves, so that its 30 seconds are counted from the
    // clock's present reading.
    vrex::testing::drainEvents();
    // 29 of the 30 seconds: still waiting. The one second added next reaches the limit exactly,
    // and that is enough to end it.
    manualClock.advance(std::chrono::seconds(29));
    vrex::testing::drainEvents();
    EXPECT_FALSE(ended);
    manualClock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(runUntil([&] { return ended; }, 10000));
    // One time limit ends the read: the clock is not moved again, so no further wait on it can lie
    // between the limit and this code.
    EXPECT_EQ(code, QString::fromLatin1(codes::kRetryLimitExceeded));
}

// Nothing here contacts a server: ownership is decided from the URL and the options alone.
TEST(RemoteStorageUrlsTest, TheEngineOwnsItsServersDownloadUrlsAndItsBucket)
{
    vrex::testing::TemporaryDir folder;
    RemoteStorageOptions options;
    options.baseUrl = QUrl(QStringLiteral("https://files.gym.example:8443"));
    options.bucket = kAnswersBucket;
    options.folder = folder.path();
    const auto engine = RemoteStorageEngine::open(options);
    ASSERT_TRUE(engine);
    // Scheme, host, port, bucket and path must all agree, with the host compared without regard to
    // case. An https URL without a port means 443, not 8443, so it is not owned, and neither is an
    // address of the same server outside the download path.
    const std::vector<std::pair<const char*, bool>> cases{
        {"gs://vrex-server.appspot.com/users/a/b.jpg", true},
        {"gs://another-bucket/users/a/b.jpg", false},
        {"https://files.gym.example:8443/v0/b/vrex-server.appspot.com/o/users%2Fa%2Fb.jpg?alt=media&token=t", true},
        {"https://FILES.gym.example:8443/v0/b/vrex-server.appspot.com/o/users%2Fa%2Fb.jpg?alt=media&token=t", true},
        {"https://files.gym.example/v0/b/vrex-server.appspot.com/o/users%2Fa%2Fb.jpg?alt=media&token=t", false},
        {"http://files.gym.example:8443/v0/b/vrex-server.appspot.com/o/users%2Fa%2Fb.jpg?alt=media&token=t", false},
        {"https://elsewhere.example:8443/v0/b/vrex-server.appspot.com/o/users%2Fa%2Fb.jpg?alt=media&token=t", false},
        {"https://files.gym.example:8443/v1/files/objects/users%2Fa", false},
        {"http://127.0.0.1:8443/v0/b/vrex-server.appspot.com/o/users%2Fa%2Fb.jpg?alt=media&token=t", false},
    };
    for (const auto& [url, owned] : cases) {
        const QUrl parsed(QString::fromLatin1(url));
        EXPECT_EQ(engine->ownsUrl(parsed), owned) << url;
        // A server's URLs carry its public address: every one is fetched as it is, loopback ones too.
        EXPECT_EQ(engine->currentDownloadUrl(parsed), parsed) << url;
    }
    EXPECT_EQ(engine->bucket(), kAnswersBucket);

    // Without a server's address, a bucket or a journal folder there is no engine.
    QString error;
    // Copies of options that just opened an engine, each with one thing spoiled, so the refusal
    // can only come from that. An ftp address is well formed and still counts as no server.
    RemoteStorageOptions noServer = options;
    noServer.baseUrl = QUrl(QStringLiteral("ftp://files.gym.example"));
    EXPECT_FALSE(RemoteStorageEngine::open(noServer, &error));
    EXPECT_FALSE(error.isEmpty());
    RemoteStorageOptions noBucket = options;
    noBucket.bucket.clear();
    EXPECT_FALSE(RemoteStorageEngine::open(noBucket));
}

TEST(RemoteStorageJournalTest, OpeningDropsEntriesTheServerHasLongForgottenAndKeepsTheRestPrivate)
{
    // In place before the engine opens, because the age of an entry is measured on this clock.
    clock::ManualClock manualClock;
    clock::ScopedClock scopedClock{manualClock};
    vrex::testing::TemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("journal"));
    const UploadJournal journal(folder);
    const qint64 now = manualClock.now().toMSecsSinceEpoch();
    const qint64 day = qint64(24) * 60 * 60 * 1000;
    // One day old against four days for the next entry: the age at which opening drops an entry
    // lies between them.
    const UploadJournalEntry fresh{QStringLiteral("u-fresh"), QStringLiteral("users/jana/a.jpg"), 10,
                                   QStringLiteral("f1"), now - day};
    const UploadJournalEntry stale{QStringLiteral("u-stale"), QStringLiteral("users/jana/b.jpg"), 10,
                                   QStringLiteral("f2"), now - 4 * day};
    ASSERT_TRUE(journal.keep(fresh));
    ASSERT_TRUE(journal.keep(stale));
    // Written after the entries are kept, since the test does not create the journal's folder
    // itself and opening a file does not create one. Closing it puts the bytes on disk before the
    // engine looks.
    QFile damaged(QDir(folder).filePath(QStringLiteral("0000.upload.json")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{not an entry");
    damaged.close();

    RemoteStorageOptions options;
    options.baseUrl = QUrl(QStringLiteral("https://files.gym.example"));
    options.bucket = kAnswersBucket;
    options.folder = folder;
    // The engine is gone again right after this statement: opening alone does the clearing.
    ASSERT_TRUE(RemoteStorageEngine::open(options));
    EXPECT_EQ(journal.find(fresh.path), fresh);
    EXPECT_FALSE(journal.find(stale.path));
    EXPECT_FALSE(QFile::exists(damaged.fileName()));
    // Only the fresh entry's file is left, so neither the stale one nor the damaged one survives
    // under another name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(vrex::testing::onlyOwnerMayAccess(folder));
    EXPECT_TRUE(vrex::testing::onlyOwnerMayAccess(journal.fileOf(fresh.path)));
}
