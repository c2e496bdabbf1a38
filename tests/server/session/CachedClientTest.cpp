// The app's client of a shared server with its cache on the device: what it shows and keeps
// while the server is gone, and what it sends when the server is back.
#include "platform/backend/rules/AppRules.h"
#include "platform/firestore/client/CachedDatabase.h"
#include "platform/firestore/client/ServerUpstream.h"
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/server/session/WireHarness.h"
#include "tests/support/TemporaryFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace vrex::server::testing {
namespace {

using firestore::DocumentSnapshot;
using firestore::ErrorCode;
using firestore::FilterOperator;
using firestore::GetOptions;
using firestore::QuerySnapshot;
using firestore::Source;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;
using firestore::client::CachedDatabase;
using firestore::client::CachedDatabaseOptions;
using firestore::testing::codeOf;
using firestore::testing::Recorder;
using vrex::testing::awaitTask;
using vrex::testing::drainEvents;
using vrex::testing::runUntil;

QStringList idsIn(const QuerySnapshot& snapshot)
{
    QStringList ids;
    for (const DocumentSnapshot& document : snapshot.docs()) ids << document.id();
    return ids;
}

class CachedClientTest : public ::testing::Test {
protected:
    explicit CachedClientTest(backend::rules::RuleTable rules = backend::rules::RuleTable::allowAll(),
                              SessionOptions options = {})
        : options_(options)
    {
        backend_ = firestore::embedded::EmbeddedBackend::open(dir_.filePath(QStringLiteral("server.sqlite")), std::move(rules));
        server_ = std::make_unique<WireServer>(backend_, options_);
        port_ = server_->port();
        backend_->addObserver([this](const firestore::embedded::CommitResult& result) {
            for (const auto& write : result.writes) ++serverWrites_[write.path];
        });
    }
    ~CachedClientTest() override
    {
        server_.reset();
        drainEvents();
    }

    // The app's database in the folder, signed in as `uid`.
    std::shared_ptr<CachedDatabase> open(const QString& folder, std::optional<QString> uid, bool waitForServer = true,
                                         std::optional<QString> token = std::nullopt, std::function<void()> tokenLapsed = {})
    {
        CachedDatabaseOptions options;
        options.remote.url = QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(firestore::wire::kChannelPath)));
        if (uid) options.remote.idToken = token ? *token : testTokenFor(*uid);
        options.tokenLapsed = std::move(tokenLapsed);
        // A child process opens its parent's folder, by its whole path.
        options.folder = QDir::isAbsolutePath(folder) ? folder : dir_.filePath(folder);
        options.uid = [uid] { return uid; };
        std::shared_ptr<CachedDatabase> database = awaitTask(CachedDatabase::open(std::move(options)));
        if (waitForServer) {
            const bool connected = runUntil([&] { return database->remote()->sessionUidKnown(); });
            EXPECT_TRUE(connected) << "the client did not reach the server";
        }
        return database;
    }

    void stopServer()
    {
        server_.reset();
        drainEvents();
    }

    // The server again where its clients expect it; their next try (on the app's clock) finds it.
    void startServer(const std::shared_ptr<CachedDatabase>& client)
    {
        server_ = std::make_unique<WireServer>(backend_, options_, port_);
        // Step by step: a request already sent must not time out on the way.
        const bool back = runUntil([&] {
            if (!client->remote()->sessionUidKnown()) clock_.advance(std::chrono::seconds(1));
            return client->remote()->sessionUidKnown();
        });
        ASSERT_TRUE(back) << "the client did not reconnect";
    }

    std::optional<ValueMap> stored(const QString& path)
    {
        auto document = backend_->document(path);
        if (!document) return std::nullopt;
        return *document->data;
    }

    SessionOptions options_;
    vrex::testing::TemporaryDir dir_;
    clock::ManualClock clock_;
    clock::ScopedClock scopedClock_{clock_};
    std::shared_ptr<firestore::embedded::EmbeddedBackend> backend_;
    std::unique_ptr<WireServer> server_;
    quint16 port_ = 0;
    // How often the server stored each document (observed on its database thread).
    std::map<QString, int> serverWrites_;
};

TEST_F(CachedClientTest, aWriteMadeWithoutTheServerIsShownKeptAcrossARestartAndStoredOnce)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    auto notes = app->firestore().collection(QStringLiteral("notes"));
    awaitTask(notes.doc(QStringLiteral("n0")).set({{"text", "first"}}));
    {
        Recorder<QuerySnapshot> list(notes.snapshots(true));
        ASSERT_TRUE(runUntil([&] { return !list.events.empty() && !list.last().metadata().isFromCache; }));

        stopServer();
        ASSERT_TRUE(runUntil([&] { return list.last().metadata().isFromCache; }));
        auto write = notes.doc(QStringLiteral("n1")).set({{"text", "sent later"}});
        ASSERT_TRUE(runUntil([&] { return list.last().docs().size() == 2; }));
        EXPECT_TRUE(list.last().metadata().hasPendingWrites);
        EXPECT_EQ(idsIn(list.last()), (QStringList{"n0", "n1"}));
        // The app ends with the write still pending.
    }
    app.reset();
    drainEvents();

    auto again = open(QStringLiteral("alice"), QStringLiteral("alice"), false);
    Recorder<QuerySnapshot> list(again->firestore().collection(QStringLiteral("notes")).snapshots(true));
    ASSERT_TRUE(runUntil([&] { return !list.events.empty() && list.last().docs().size() == 2; }));
    EXPECT_TRUE(list.last().metadata().isFromCache);
    EXPECT_TRUE(list.last().metadata().hasPendingWrites);
    EXPECT_EQ(again->engine()->pendingWriteCount(), 1u);

    startServer(again);
    const bool sent = runUntil([&] {
        return !list.last().metadata().hasPendingWrites && !list.last().metadata().isFromCache;
    });
    ASSERT_TRUE(sent);
    EXPECT_EQ(stored(QStringLiteral("notes/n1")), (ValueMap{{"text", "sent later"}}));
    EXPECT_EQ(serverWrites_[QStringLiteral("notes/n1")], 1);
    EXPECT_EQ(again->engine()->pendingWriteCount(), 0u);

    // Nothing is left to send at the next start either.
    list.subscription.cancel();
    again.reset();
    drainEvents();
    auto third = open(QStringLiteral("alice"), QStringLiteral("alice"));
    EXPECT_EQ(third->engine()->pendingWriteCount(), 0u);
    drainEvents();
    EXPECT_EQ(serverWrites_[QStringLiteral("notes/n1")], 1);
}

TEST_F(CachedClientTest, writesMadeOfflineAreSentInTheOrderTheyWereMade)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    auto counter = app->firestore().doc(QStringLiteral("counters/c"));
    awaitTask(app->firestore().disableNetwork());
    std::vector<QCoro::Task<void>> writes;
    writes.push_back(counter.set({{"n", 1}, {"log", ValueList{Value("a")}}}));
    for (const char* step : {"b", "c", "d"}) {
        ValueMap change;
        change.insert("n", firestore::FieldValue::increment(std::int64_t{1}));
        change.insert("log", firestore::FieldValue::arrayUnion({Value(step)}));
        writes.push_back(counter.update(change));
    }
    EXPECT_EQ(awaitTask(counter.get()).get("n"), Value(4));
    awaitTask(app->firestore().enableNetwork());
    for (auto& write : writes) awaitTask(std::move(write));
    EXPECT_EQ(stored(QStringLiteral("counters/c")), (ValueMap{{"n", 4}, {"log", ValueList{Value("a"), Value("b"), Value("c"), Value("d")}}}));
    EXPECT_EQ(serverWrites_[QStringLiteral("counters/c")], 4);
}

TEST_F(CachedClientTest, theCacheAnswersReadsWhileTheServerIsGone)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    auto routes = app->firestore().collection(QStringLiteral("routes"));
    for (int i = 0; i < 5; ++i) awaitTask(routes.doc(QStringLiteral("r%1").arg(i)).set({{"g", i}, {"wall", i % 2 ? "a" : "b"}}));
    const auto byGrade = routes.where("wall", FilterOperator::Equal, "b").orderBy("g", true);
    const QuerySnapshot online = awaitTask(byGrade.get());
    EXPECT_EQ(idsIn(online), (QStringList{"r4", "r2", "r0"}));
    EXPECT_FALSE(online.metadata().isFromCache);

    stopServer();
    const QuerySnapshot offline = awaitTask(byGrade.get());
    EXPECT_EQ(idsIn(offline), (QStringList{"r4", "r2", "r0"}));
    EXPECT_TRUE(offline.metadata().isFromCache);
    EXPECT_EQ(idsIn(awaitTask(routes.where("g", FilterOperator::LessThan, 2).get(GetOptions{Source::Cache}))),
              (QStringList{"r0", "r1"}));
    const DocumentSnapshot one = awaitTask(routes.doc(QStringLiteral("r3")).get());
    EXPECT_TRUE(one.metadata().isFromCache);
    EXPECT_EQ(one.get("g"), Value(3));
    // A listener started now shows the cache at once.
    Recorder<QuerySnapshot> list(byGrade.snapshots());
    ASSERT_TRUE(list.waitFor(1));
    EXPECT_EQ(idsIn(list.last()), (QStringList{"r4", "r2", "r0"}));
    EXPECT_TRUE(list.last().metadata().isFromCache);
    // What only the server can answer says so.
    EXPECT_EQ(codeOf([&] { awaitTask(routes.count().get()); }), ErrorCode::Unavailable);
    EXPECT_EQ(codeOf([&] { awaitTask(routes.doc(QStringLiteral("r3")).get(GetOptions{Source::Server})); }),
              ErrorCode::Unavailable);
}

// A port in front of the server that takes connections at once but hands them on only when
// told: the app's connection is still being made for as long as the test likes.
class HeldRelay {
public:
    explicit HeldRelay(quint16 target) : target_(target)
    {
        listener_.listen(QHostAddress::LocalHost);
        QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this] {
            while (QTcpSocket* client = listener_.nextPendingConnection()) {
                held_.push_back(client);
                if (released_) relay(client);
            }
        });
    }
    quint16 port() const { return listener_.serverPort(); }
    int held() const { return static_cast<int>(held_.size()); }
    void release()
    {
        released_ = true;
        for (QTcpSocket* client : held_) relay(client);
    }

private:
    void relay(QTcpSocket* client)
    {
        auto* server = new QTcpSocket(client);
        QObject::connect(server, &QTcpSocket::connected, client, [client, server] { server->write(client->readAll()); });
        QObject::connect(client, &QTcpSocket::readyRead, server, [client, server] {
            if (server->state() == QAbstractSocket::ConnectedState) server->write(client->readAll());
        });
        QObject::connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
        QObject::connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        QObject::connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
        server->connectToHost(QHostAddress::LocalHost, target_);
    }

    quint16 target_;
    QTcpServer listener_;
    std::vector<QTcpSocket*> held_;  // children of the listener
    bool released_ = false;
};

TEST_F(CachedClientTest, aReadMadeWhileTheFirstConnectionIsBeingMadeWaitsForTheServerInsteadOfAnsweringTheEmptyCache)
{
    // What another computer wrote before this app started; this device's cache has none of it.
    for (const char* id : {"r1", "r2"}) {
        backend_->commit({firestore::Write::set(QStringLiteral("walls/w1/routes/%1").arg(QLatin1String(id)),
                                                ValueMap{{"createdAt", firestore::Timestamp{1000, 0}}})},
                         firestore::embedded::Auth::server());
    }
    HeldRelay relay(port_);
    const quint16 serverPort = std::exchange(port_, relay.port());
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"), /*waitForServer=*/false);
    ASSERT_TRUE(runUntil([&] { return relay.held() == 1; }));
    ASSERT_FALSE(app->remote()->isReady());

    // The home's first read, while the connection is still being made: it waits for the server.
    const auto latest =
        app->firestore().collectionGroup(QStringLiteral("routes")).orderBy(QStringLiteral("createdAt"), true).limit(10);
    std::optional<QuerySnapshot> answer;
    auto read = [&]() -> QCoro::Task<void> { answer = co_await latest.get(); };
    auto reading = read();
    drainEvents();
    EXPECT_FALSE(answer) << "answered from the cache before the server could";
    relay.release();
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(idsIn(*answer), (QStringList{"r2", "r1"}));
    EXPECT_FALSE(answer->metadata().isFromCache);
    port_ = serverPort;
}

TEST_F(CachedClientTest, aReadMadeWhileTheServerCannotBeReachedAnswersTheCacheOnceTheAttemptFails)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    awaitTask(app->firestore().collection(QStringLiteral("routes")).doc(QStringLiteral("r1")).set({{"g", 1}}));
    app.reset();
    stopServer();
    drainEvents();

    // Started with the server gone: the first attempt fails at once, and the read answers what the
    // device holds without any wait on the clock.
    app = open(QStringLiteral("alice"), QStringLiteral("alice"), /*waitForServer=*/false);
    const QuerySnapshot cached = awaitTask(app->firestore().collection(QStringLiteral("routes")).get());
    EXPECT_EQ(idsIn(cached), (QStringList{"r1"}));
    EXPECT_TRUE(cached.metadata().isFromCache);
}

TEST_F(CachedClientTest, documentsTheServerRemovedMeanwhileLeaveTheCachedList)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    auto other = open(QStringLiteral("bob"), QStringLiteral("bob"));
    auto notes = app->firestore().collection(QStringLiteral("notes"));
    for (const char* id : {"a", "b", "c"}) awaitTask(notes.doc(QString::fromLatin1(id)).set({{"n", 1}}));
    EXPECT_EQ(idsIn(awaitTask(notes.get())), (QStringList{"a", "b", "c"}));

    // Changed by someone else while nobody here listened: the cache still has the old list.
    awaitTask(other->firestore().doc(QStringLiteral("notes/b")).remove());
    awaitTask(other->firestore().doc(QStringLiteral("notes/c")).set({{"n", 2}}));
    EXPECT_EQ(idsIn(awaitTask(notes.get(GetOptions{Source::Cache}))), (QStringList{"a", "b", "c"}));

    const auto ones = notes.where("n", FilterOperator::Equal, 1);
    Recorder<QuerySnapshot> list(ones.snapshots());
    ASSERT_TRUE(runUntil([&] { return !list.events.empty() && !list.last().metadata().isFromCache; }));
    EXPECT_EQ(idsIn(list.last()), (QStringList{"a"}));
    // And the cache now knows: c changed, b is gone.
    stopServer();
    EXPECT_EQ(idsIn(awaitTask(notes.get(GetOptions{Source::Cache}))), (QStringList{"a", "c"}));
}

// Holds the device cache's database thread (its stores, the kept writes, its reads) from the
// moment it is made until released: the disk of the device stuck.
class CacheGate {
public:
    explicit CacheGate(const std::shared_ptr<CachedDatabase>& app)
    {
        auto entered = entered_;
        std::shared_future<void> released = released_.get_future().share();
        app->cache()->handOver([entered, released](firestore::embedded::EmbeddedBackend&) {
            entered->store(true);
            released.wait();
        });
        EXPECT_TRUE(runUntil([&] { return entered_->load(); })) << "the cache's thread did not reach the gate";
    }
    ~CacheGate() { release(); }
    CacheGate(const CacheGate&) = delete;
    CacheGate& operator=(const CacheGate&) = delete;

    void release()
    {
        if (!std::exchange(released, true)) released_.set_value();
    }

    bool released = false;

private:
    std::shared_ptr<std::atomic<bool>> entered_ = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> released_;
};

TEST_F(CachedClientTest, aWriteReachesTheServerBeforeTheDeviceCacheKeepsIt)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    awaitTask(app->firestore().doc(QStringLiteral("notes/n0")).set({{"text", "first"}}));
    std::optional<QCoro::Task<void>> write;
    {
        CacheGate gate(app);
        write.emplace(app->firestore().doc(QStringLiteral("notes/n1")).set({{"text", "sent first"}}));
        // Committed by the server while nothing of the cache (the keep among it) could run.
        ASSERT_TRUE(runUntil([&] { return stored(QStringLiteral("notes/n1")).has_value(); }))
            << "the write waited for the device cache";
        EXPECT_EQ(app->engine()->pendingWriteCount(), 1u) << "acknowledged before the cache settled it";
    }
    awaitTask(std::move(*write));
    EXPECT_EQ(stored(QStringLiteral("notes/n1")), (ValueMap{{"text", "sent first"}}));
    EXPECT_EQ(serverWrites_[QStringLiteral("notes/n1")], 1);
    EXPECT_EQ(app->engine()->pendingWriteCount(), 0u);
    // The keep that landed after the send was settled with it: nothing is sent again at a restart.
    app.reset();
    drainEvents();
    auto again = open(QStringLiteral("alice"), QStringLiteral("alice"));
    EXPECT_EQ(again->engine()->pendingWriteCount(), 0u);
    drainEvents();
    EXPECT_EQ(serverWrites_[QStringLiteral("notes/n1")], 1);
}

TEST_F(CachedClientTest, whatTheServerSendsReachesAListenerWhileTheDeviceCacheCannotStoreIt)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    backend_->commit({firestore::Write::set(QStringLiteral("scores/live"), ValueMap{{"n", 0}})},
                     firestore::embedded::Auth::server());
    const auto live = app->firestore().doc(QStringLiteral("scores/live"));
    Recorder<DocumentSnapshot> shown(live.snapshots());
    ASSERT_TRUE(runUntil([&] { return !shown.events.empty() && shown.last().exists() && !shown.last().metadata().isFromCache; }));
    {
        CacheGate gate(app);
        for (int n = 1; n <= 2; ++n) {
            backend_->commit({firestore::Write::set(QStringLiteral("scores/live"), ValueMap{{"n", n}})},
                             firestore::embedded::Auth::server());
            ASSERT_TRUE(runUntil([&] { return shown.last().get("n") == Value(n); })) << "the listener waited for the cache, at " << n;
            EXPECT_FALSE(shown.last().metadata().isFromCache);
        }
    }
    // Stored after: the cache holds the server's last state once its thread runs again.
    auto read = [](firestore::embedded::EmbeddedBackend& cache) { return cache.document(QStringLiteral("scores/live")); };
    ASSERT_TRUE(runUntil([&] {
        const auto stored = awaitTask(app->cache()->run(read));
        return stored && stored->data->value(QStringLiteral("n")) == Value(2);
    }));
    stopServer();
    EXPECT_EQ(awaitTask(live.get()).get("n"), Value(2));
    EXPECT_TRUE(shown.errors.empty());
}

const char* const kKillFolderVariable = "VREX_CACHED_KILL_FOLDER";
const char* const kKillPortVariable = "VREX_CACHED_KILL_PORT";

// Runs only as the child of the test below: writes through a cached client on the parent's
// server, then waits to be killed.
class CachedClientKillChild : public CachedClientTest {};

TEST_F(CachedClientKillChild, writesUntilKilled)
{
    if (qEnvironmentVariableIsEmpty(kKillFolderVariable)) GTEST_SKIP() << "run by aKillBetweenTheSendAndTheAnswerLosesNothing";
    port_ = static_cast<quint16>(qEnvironmentVariableIntValue(kKillPortVariable));
    auto app = open(qEnvironmentVariable(kKillFolderVariable), QStringLiteral("alice"));
    auto write = app->firestore().doc(QStringLiteral("notes/k1")).set({{"text", "sent before the kill"}});
    // Killed here; never ends by itself while the parent is there.
    runUntil([] { return false; }, 60000);
    ADD_FAILURE() << "the child was not killed";
}

TEST_F(CachedClientTest, aKillBetweenTheSendAndTheAnswerLosesNothing)
{
    // The server holds the first commit it gets before it is final, so it never answers in time.
    auto reached = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    backend_->setCommitProbe([reached, released](std::size_t) {
        if (reached->exchange(true)) return;
        released.wait();
    });
    const QString folder = dir_.filePath(QStringLiteral("alice"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kKillFolderVariable), folder);
    environment.insert(QString::fromLatin1(kKillPortVariable), QString::number(port_));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CachedClientKillChild.writesUntilKilled")});
    const bool sent = runUntil([&] { return reached->load() || child.state() == QProcess::NotRunning; });
    release.set_value();
    ASSERT_TRUE(sent && reached->load()) << "the child's write never reached the server: " << child.readAllStandardOutput().toStdString();
    // Killed with the write sent and unanswered; its keep may or may not be on disk yet.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // The next run finds the write committed, or kept and sent again under its id: once on the
    // server either way, and nothing left to send.
    auto again = open(QStringLiteral("alice"), QStringLiteral("alice"));
    ASSERT_TRUE(runUntil([&] { return again->engine()->pendingWriteCount() == 0 && stored(QStringLiteral("notes/k1")).has_value(); }));
    EXPECT_EQ(stored(QStringLiteral("notes/k1")), (ValueMap{{"text", "sent before the kill"}}));
    drainEvents();
    EXPECT_EQ(serverWrites_[QStringLiteral("notes/k1")], 1);
    const DocumentSnapshot shown = awaitTask(again->firestore().doc(QStringLiteral("notes/k1")).get());
    EXPECT_EQ(shown.get("text"), Value("sent before the kill"));
}

class CachedClientRulesTest : public CachedClientTest {
protected:
    CachedClientRulesTest() : CachedClientTest(backend::rules::appRules()) {}
};

TEST_F(CachedClientRulesTest, aWriteTheServerRefusesAfterTheReconnectLeavesTheLocalView)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    auto db = app->firestore();
    awaitTask(db.doc(QStringLiteral("users/alice")).set({{"displayName", "Alice"}}));
    const auto bob = db.doc(QStringLiteral("users/bob"));
    Recorder<DocumentSnapshot> shown(bob.snapshots());
    ASSERT_TRUE(runUntil([&] { return !shown.events.empty(); }));
    EXPECT_FALSE(shown.last().exists());

    awaitTask(db.disableNetwork());
    auto write = bob.set({{"displayName", "Mallory"}});
    ASSERT_TRUE(runUntil([&] { return shown.last().exists(); }));
    EXPECT_TRUE(shown.last().metadata().hasPendingWrites);

    awaitTask(db.enableNetwork());
    EXPECT_EQ(codeOf([&] { awaitTask(std::move(write)); }), ErrorCode::PermissionDenied);
    ASSERT_TRUE(runUntil([&] { return !shown.last().exists(); }));
    EXPECT_FALSE(stored(bob.path()));

    // Refused is not kept: the next start has nothing to send.
    shown.subscription.cancel();
    app.reset();
    drainEvents();
    EXPECT_EQ(open(QStringLiteral("alice"), QStringLiteral("alice"))->engine()->pendingWriteCount(), 0u);
}

TEST_F(CachedClientRulesTest, aListenerOpenedBeforeTheTokenArrivesWaitsForItInsteadOfEnding)
{
    // A start with a kept sign-in while the sign-in service had no token yet: the connection opens
    // signed out, and the token follows.
    backend_->commit({firestore::Write::set(QStringLiteral("users/bob"), ValueMap{{"displayName", "Bob"}})},
                     firestore::embedded::Auth::server());
    CachedDatabaseOptions options;
    options.remote.url = QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(firestore::wire::kChannelPath)));
    options.folder = dir_.filePath(QStringLiteral("alice"));
    options.uid = [] { return std::optional<QString>(QStringLiteral("alice")); };
    std::shared_ptr<CachedDatabase> app = awaitTask(CachedDatabase::open(std::move(options)));
    ASSERT_TRUE(runUntil([&] { return app->remote()->sessionUidKnown(); }));
    EXPECT_FALSE(app->remote()->sessionUid());

    // Profiles are for signed-in readers only: the signed-out connection is refused.
    Recorder<DocumentSnapshot> bob(app->firestore().doc(QStringLiteral("users/bob")).snapshots());
    drainEvents();
    EXPECT_TRUE(bob.errors.empty());
    app->userChanged(QStringLiteral("alice"), testTokenFor(QStringLiteral("alice")));
    ASSERT_TRUE(runUntil([&] { return !bob.events.empty() && bob.last().exists(); }));
    EXPECT_TRUE(bob.errors.empty());
    EXPECT_EQ(awaitTask(app->firestore().doc(QStringLiteral("users/bob")).get()).get("displayName"), Value("Bob"));
}

TEST_F(CachedClientTest, anUnreadableCacheIsRebuiltAndTheKeptWritesSurviveIt)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    awaitTask(app->firestore().doc(QStringLiteral("walls/w1")).set({{"name", "Boulder bar"}}));
    awaitTask(app->firestore().disableNetwork());
    auto pending = app->firestore().doc(QStringLiteral("walls/w2")).set({{"name", "Kept"}});
    drainEvents();
    app.reset();
    drainEvents();

    const QString cacheFile = dir_.filePath(QStringLiteral("alice/documents.sqlite"));
    QFile::remove(cacheFile + QStringLiteral("-wal"));
    QFile::remove(cacheFile + QStringLiteral("-shm"));
    QFile file(cacheFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(8192, 'x'));
    file.close();

    auto again = open(QStringLiteral("alice"), QStringLiteral("alice"));
    EXPECT_EQ(again->engine()->pendingWriteCount(), 1u);
    Recorder<QuerySnapshot> walls(again->firestore().collection(QStringLiteral("walls")).snapshots(true));
    const bool shown = runUntil([&] {
        return !walls.events.empty() && !walls.last().metadata().hasPendingWrites && walls.last().docs().size() == 2;
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(stored(QStringLiteral("walls/w2")), (ValueMap{{"name", "Kept"}}));
    // The cache is its owner's alone.
    EXPECT_EQ(QFile::permissions(dir_.filePath(QStringLiteral("alice"))) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(QFile::permissions(cacheFile) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The unreadable file is kept aside for a look, not deleted.
    EXPECT_FALSE(QDir(dir_.filePath(QStringLiteral("alice"))).entryList({QStringLiteral("documents.sqlite.unreadable-*")}).isEmpty());
}

TEST_F(CachedClientTest, aFullDiskRefusesTheNewWriteAndLosesNoneAlreadyKept)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    awaitTask(app->firestore().disableNetwork());
    auto first = app->firestore().doc(QStringLiteral("notes/kept")).set({{"text", "small"}});
    drainEvents();
    awaitTask(app->limitKeptWritesGrowth(0));
    const auto big = app->firestore().doc(QStringLiteral("notes/big"));
    Recorder<DocumentSnapshot> shown(big.snapshots());
    auto refused = big.set({{"text", QString(200'000, QLatin1Char('x'))}});
    const auto code = codeOf([&] { awaitTask(std::move(refused)); });
    EXPECT_EQ(code, ErrorCode::ResourceExhausted);
    ASSERT_TRUE(runUntil([&] { return !shown.events.empty() && !shown.last().exists(); }));

    awaitTask(app->firestore().enableNetwork());
    awaitTask(std::move(first));
    EXPECT_EQ(stored(QStringLiteral("notes/kept")), (ValueMap{{"text", "small"}}));
    EXPECT_FALSE(stored(QStringLiteral("notes/big")));
}

TEST_F(CachedClientTest, aWriteTheServerTookIsNotRefusedForAFullDisk)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    awaitTask(app->limitKeptWritesGrowth(0));
    // Sent before its keep found the disk full: the server's answer decides, and it took it.
    const auto big = app->firestore().doc(QStringLiteral("notes/big"));
    awaitTask(big.set({{"text", QString(200'000, QLatin1Char('x'))}}));
    EXPECT_TRUE(stored(QStringLiteral("notes/big")).has_value());
    EXPECT_EQ(serverWrites_[QStringLiteral("notes/big")], 1);
    EXPECT_EQ(app->engine()->pendingWriteCount(), 0u);
    EXPECT_TRUE(awaitTask(big.get(GetOptions{Source::Cache})).exists());
}

TEST_F(CachedClientTest, anotherPersonSigningInOnTheDeviceFindsNoneOfTheLastOnesDocuments)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    awaitTask(app->firestore().doc(QStringLiteral("drafts/d1")).set({{"owner", "alice"}}));
    EXPECT_EQ(awaitTask(app->firestore().collection(QStringLiteral("drafts")).get(GetOptions{Source::Cache})).docs().size(), 1u);
    Recorder<QuerySnapshot> walls(app->firestore().collection(QStringLiteral("walls")).snapshots());
    awaitTask(app->firestore().doc(QStringLiteral("walls/w1")).set({{"name", "Public"}}));
    ASSERT_TRUE(runUntil([&] { return !walls.events.empty() && walls.last().docs().size() == 1; }));

    app->userChanged(QStringLiteral("bob"), testTokenFor(QStringLiteral("bob")));
    EXPECT_TRUE(awaitTask(app->firestore().collection(QStringLiteral("drafts")).get(GetOptions{Source::Cache})).docs().empty());
    // What a listener shows comes back from the server for the new person.
    ASSERT_TRUE(runUntil([&] { return !walls.last().metadata().isFromCache && walls.last().docs().size() == 1; }));
    stopServer();
    EXPECT_EQ(awaitTask(app->firestore().collection(QStringLiteral("walls")).get(GetOptions{Source::Cache})).docs().size(), 1u);
}

// Tokens "token:<uid>@<n>" prove uid until revoked.
struct RevocableTokens {
    std::shared_ptr<QSet<QString>> revoked = std::make_shared<QSet<QString>>();

    SessionOptions sessionOptions() const
    {
        SessionOptions options;
        options.verifyIdToken = [revoked = revoked](const QString& token) -> std::optional<QString> {
            if (revoked->contains(token)) return std::nullopt;
            const std::optional<QString> uid = verifyTestToken(token);
            if (!uid) return std::nullopt;
            return uid->section(QLatin1Char('@'), 0, 0);
        };
        return options;
    }
};

// The tokens come first: the server is made with them.
class CachedClientTokenTest : protected RevocableTokens, public CachedClientTest {
protected:
    CachedClientTokenTest() : CachedClientTest(backend::rules::appRules(), sessionOptions()) {}
};

TEST_F(CachedClientTokenTest, aListenerOutlivesTheTokenItStartedWithAndAWriteIsNotLostToIt)
{
    std::shared_ptr<CachedDatabase> app;
    int lapses = 0;
    app = open(QStringLiteral("alice"), QStringLiteral("alice"), true, QStringLiteral("token:alice@1"), [&] {
        ++lapses;
        app->userChanged(QStringLiteral("alice"), QStringLiteral("token:alice@%1").arg(lapses + 1));
    });
    backend_->commit({firestore::Write::set(QStringLiteral("users/bob"), ValueMap{{"displayName", "Bob"}})},
                     firestore::embedded::Auth::server());
    // Profiles are for signed-in readers only.
    Recorder<DocumentSnapshot> bob(app->firestore().doc(QStringLiteral("users/bob")).snapshots());
    ASSERT_TRUE(runUntil([&] { return !bob.events.empty() && bob.last().exists() && !bob.last().metadata().isFromCache; }));

    // The token lapses; the server signs the connection out at its next look.
    revoked->insert(QStringLiteral("token:alice@1"));
    clock_.advance(std::chrono::seconds(31));
    ASSERT_TRUE(runUntil([&] { return lapses == 1 && app->remote()->sessionUidKnown(); }));
    backend_->commit({firestore::Write::set(QStringLiteral("users/bob"), ValueMap{{"displayName", "Bob B."}})},
                     firestore::embedded::Auth::server());
    ASSERT_TRUE(runUntil([&] { return bob.last().get("displayName") == Value("Bob B."); }));
    EXPECT_TRUE(bob.errors.empty());

    // A write refused for a lapsed token goes again with the fresh one.
    revoked->insert(QStringLiteral("token:alice@2"));
    clock_.advance(std::chrono::seconds(31));
    drainEvents();
    awaitTask(app->firestore().doc(QStringLiteral("users/alice")).set({{"displayName", "Alice"}}));
    EXPECT_EQ(lapses, 2);
    EXPECT_EQ(stored(QStringLiteral("users/alice")), (ValueMap{{"displayName", "Alice"}}));
}

// Catching up after an outage, on the app's clock: the clock moves in small steps, and after each
// the connects and probes it set going are left to finish, so the figures are the clock's own.
class CatchingUpTest : public CachedClientTest {
protected:
    // A step of 100 ms; once connected, a step given `done` waits for it.
    void step(const std::shared_ptr<CachedDatabase>& client, const std::function<bool()>& done = {})
    {
        clock_.advance(std::chrono::milliseconds(100));
        drainEvents();
        // Connected, a step with something to wait for waits for it.
        const bool settled = runUntil([&] {
            if (done && done()) return true;
            return !client->remote()->attemptUnderWay() && !(done && client->remote()->isReady());
        });
        ASSERT_TRUE(settled) << "a connect or probe did not end";
    }

    // Stops the server and waits for the client's first try at once to be refused: the start of
    // the outage as the client sees it.
    std::int64_t stopServerFor(const std::shared_ptr<CachedDatabase>& client)
    {
        stopServer();
        EXPECT_TRUE(runUntil([&] { return !client->remote()->attemptUnderWay(); }));
        return clock_.monotonicMs();
    }

    std::int64_t since(std::int64_t start) const { return clock_.monotonicMs() - start; }
};

struct Outage {
    const char* name;
    std::chrono::milliseconds length;
    std::chrono::milliseconds writtenAfter;  // into the outage
};

void PrintTo(const Outage& outage, std::ostream* out)
{
    *out << outage.name;
}

class CatchingUpAfterOutageTest : public CatchingUpTest, public ::testing::WithParamInterface<Outage> {};

INSTANTIATE_TEST_SUITE_P(Outages, CatchingUpAfterOutageTest,
                         ::testing::Values(Outage{"short", std::chrono::seconds(4), std::chrono::seconds(0)},
                                           // the back-off has grown to its longest by the time the server is back
                                           Outage{"long", std::chrono::seconds(92), std::chrono::seconds(0)},
                                           // the write comes in the middle of a long wait grown without one
                                           Outage{"writtenLate", std::chrono::seconds(75), std::chrono::seconds(65)}),
                         [](const auto& outage) { return std::string(outage.param.name); });

TEST_P(CatchingUpAfterOutageTest, writesKeptDuringTheOutageReachTheServerWithinTwoSecondsOfItsReturn)
{
    const Outage outage = GetParam();
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    auto notes = app->firestore().collection(QStringLiteral("notes"));
    awaitTask(notes.doc(QStringLiteral("n0")).set({{"text", "online"}}));

    const std::int64_t down = stopServerFor(app);
    std::optional<QCoro::Task<void>> write;
    while (since(down) < outage.length.count()) {
        if (!write && since(down) >= outage.writtenAfter.count())
            write.emplace(notes.doc(QStringLiteral("n1")).set({{"text", "scored offline"}}));
        step(app);
    }
    ASSERT_TRUE(write.has_value());
    EXPECT_FALSE(stored(QStringLiteral("notes/n1")));

    server_ = std::make_unique<WireServer>(backend_, options_, port_);
    const std::int64_t back = clock_.monotonicMs();
    const auto committed = [&] { return stored(QStringLiteral("notes/n1")).has_value(); };
    while (!committed() && since(back) < 60'000) step(app, committed);
    ASSERT_TRUE(committed()) << "the kept write never reached the server";
    EXPECT_LE(since(back), 2'000) << "caught up " << since(back) << " ms after the server was back";
    awaitTask(std::move(*write));
    EXPECT_EQ(stored(QStringLiteral("notes/n1")), (ValueMap{{"text", "scored offline"}}));
    EXPECT_EQ(serverWrites_[QStringLiteral("notes/n1")], 1);
    EXPECT_EQ(app->engine()->pendingWriteCount(), 0u);
}

TEST_F(CatchingUpTest, withNothingToSendTheReconnectBacksOffAsAlwaysAndNeverProbes)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    const auto remote = app->remote();
    const int before = remote->connectionCount();
    const std::int64_t down = stopServerFor(app);
    EXPECT_EQ(remote->connectionCount(), before + 1) << "the first try is at once";

    std::vector<std::int64_t> attempts;
    int seen = remote->connectionCount();
    while (since(down) < 70'000) {
        step(app);
        if (remote->connectionCount() != seen) {
            seen = remote->connectionCount();
            attempts.push_back(since(down));
        }
    }
    // One second, doubling to at most thirty.
    EXPECT_EQ(attempts, (std::vector<std::int64_t>{1'000, 3'000, 7'000, 15'000, 31'000, 61'000}));
    EXPECT_EQ(remote->probeCount(), 0);
}

TEST_F(CatchingUpTest, aServerThatStaysDownIsContactedNoMoreThanOncePerProbePeriod)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    const auto remote = app->remote();
    const std::int64_t down = stopServerFor(app);
    auto write = app->firestore().doc(QStringLiteral("notes/n1")).set({{"text", "waiting"}});

    // Every contact with the server's port: a probe, or a full attempt at a connection.
    std::vector<std::int64_t> contacts;
    std::vector<std::int64_t> attempts;
    int probesSeen = remote->probeCount();
    int attemptsSeen = remote->connectionCount();
    while (since(down) < 30'000) {
        step(app);
        const int probes = remote->probeCount() - std::exchange(probesSeen, remote->probeCount());
        const int tries = remote->connectionCount() - std::exchange(attemptsSeen, remote->connectionCount());
        ASSERT_LE(probes + tries, 1) << "two contacts within 100 ms, at " << since(down);
        if (tries > 0) attempts.push_back(since(down));
        if (probes + tries > 0) contacts.push_back(since(down));
    }
    EXPECT_GT(remote->probeCount(), 0);
    // The write reaches the connection in the turn it is made, so the first contact is a probe
    // one period after it, before the back-off's first second; from then on one each half
    // second, no more often and without a pause while the write waits.
    ASSERT_GE(contacts.size(), 40u);
    EXPECT_EQ(contacts.front(), 500);
    for (std::size_t i = 1; i < contacts.size(); ++i) {
        EXPECT_GE(contacts[i] - contacts[i - 1], 500) << "contact " << i;
        EXPECT_LE(contacts[i] - contacts[i - 1], 600) << "contact " << i;
    }
    // The full attempts come at most two seconds apart while the write waits.
    ASSERT_GE(attempts.size(), 10u);
    for (std::size_t i = 1; i < attempts.size(); ++i) EXPECT_LE(attempts[i] - attempts[i - 1], 2'000) << "attempt " << i;
    EXPECT_FALSE(stored(QStringLiteral("notes/n1")));
}

TEST_F(CatchingUpTest, aPortThatTakesConnectionsButIsNoServerIsLeftToTheBackOff)
{
    auto app = open(QStringLiteral("alice"), QStringLiteral("alice"));
    const auto remote = app->remote();
    stopServer();
    // Something else on the server's port: it takes each connection and closes it at once.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, port_)) << squatter.errorString().toStdString();
    int taken = 0;
    QObject::connect(&squatter, &QTcpServer::newConnection, &squatter, [&] {
        while (QTcpSocket* connection = squatter.nextPendingConnection()) {
            ++taken;
            connection->disconnectFromHost();
            QObject::connect(connection, &QTcpSocket::disconnected, connection, &QObject::deleteLater);
        }
    });
    ASSERT_TRUE(runUntil([&] { return !remote->attemptUnderWay() && !remote->isReady(); }));
    // The client has met the port taking a connection (its try at once may have found it closed).
    for (int i = 0; taken == 0 && i < 100; ++i) step(app);
    ASSERT_GT(taken, 0);
    const std::int64_t start = clock_.monotonicMs();
    auto write = app->firestore().doc(QStringLiteral("notes/n1")).set({{"text", "waiting"}});
    const int takenBefore = taken;
    while (since(start) < 30'000) step(app);
    // No probe answers for a server that is not there: the attempts come every two seconds at
    // most, as the write waits, and nothing more often.
    EXPECT_EQ(remote->probeCount(), 0);
    EXPECT_LE(taken - takenBefore, 30'000 / 2'000 + 1);
    EXPECT_GE(taken - takenBefore, 30'000 / 2'000 - 2);
    EXPECT_FALSE(stored(QStringLiteral("notes/n1")));
}

}  // namespace
}  // namespace vrex::server::testing
