/*
 * Tests of the client's end of the channel against small WebSocket servers in the test's own
 * process, each with one way of behaving: silence, scripted answers, a hello held back, or a close
 * at once. The servers live on the test's thread, so they act only while the test runs the event
 * loop, through runUntil, awaitTask or drainEvents. Most tests install a manual clock before they
 * make the engine. Request limits and reconnect delays then pass only when the test advances that
 * clock, and real time is spent only on the sockets.
 */
#include "platform/firestore/remote/RemoteEngine.h"
#include "platform/firestore/wire/FrameCheck.h"
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/server/session/WireHarness.h"

#include <QWebSocketServer>

#include <deque>

#include <gtest/gtest.h>

namespace vrex::server::testing {
namespace {

using firestore::ErrorCode;
using firestore::FirestoreException;
using firestore::Source;
using firestore::ValueMap;
using firestore::testing::codeOf;
using vrex::testing::awaitTask;
using vrex::testing::runUntil;

// A WebSocket server that takes connections and never says a word.
class SilentServer {
public:
    SilentServer() : server_(QStringLiteral("silent"), QWebSocketServer::NonSecureMode)
    {
        // One signal may stand for several connections, so the queue is emptied each time. The
        // sockets are kept because a connection ends with its socket object.
        QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] {
            while (QWebSocket* socket = server_.nextPendingConnection()) sockets_.emplace_back(socket);
        });
        // Port 0 lets the system choose a free port, so the url is right only once the server
        // listens.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/channel").arg(server_.serverPort())); }
    // Connections taken so far, not those still open: a socket stays in the list after its client
    // has gone. A second connection therefore shows as 2.
    std::size_t connections() const { return sockets_.size(); }

private:
    QWebSocketServer server_;
    // Declared after the server so that it is destroyed first. The sockets are also the server's
    // children, and a server that went first would delete them before their owners did.
    std::vector<std::unique_ptr<QWebSocket>> sockets_;
};

// A server that answers by a script: hello as alice, each commit with the next of its answers, a
// get with a missing document; it keeps every get it was sent.
class ScriptedServer {
public:
    ScriptedServer() : server_(QStringLiteral("scripted"), QWebSocketServer::NonSecureMode)
    {
        QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] {
            while (QWebSocket* socket = server_.nextPendingConnection()) {
                sockets_.emplace_back(socket);
                QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                                 [this, socket](const QByteArray& frame) { answer(*socket, firestore::wire::decodeFrame(frame)); });
            }
        });
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/channel").arg(server_.serverPort())); }

    // One is used up by each commit, a transaction's included, so a test adds an answer just
    // before the commit it is meant for.
    std::deque<QCborValue> commitAnswers;
    std::vector<QCborMap> gets;

private:
    void answer(QWebSocket& socket, const QCborMap& m)
    {
        namespace key = firestore::wire::key;
        namespace op = firestore::wire::op;
        const QString name = m.value(key::op).toString();
        // Every message is answered with `ok`. The null stays for an op without a branch below and
        // for a commit that finds no answer waiting; to the client that is a commit without a
        // version.
        QCborValue ok(nullptr);
        if (name == op::hello) {
            ok = QCborMap{{QStringLiteral("uid"), QStringLiteral("alice")}};
        } else if (name == op::get) {
            gets.push_back(m);
            ok = QCborMap{{QStringLiteral("path"), m.value(key::path)}};
        } else if ((name == op::commit || name == op::txCommit) && !commitAnswers.empty()) {
            ok = commitAnswers.front();
            commitAnswers.pop_front();
        } else if (name == op::txBegin) {
            // Every transaction gets the same number, which will do while a test has one open at a
            // time.
            ok = QCborMap{{key::tx, 1}};
        }
        socket.sendBinaryMessage(firestore::wire::encodeFrame(QCborMap{{key::re, m.value(key::id)}, {key::ok, ok}}));
    }

    QWebSocketServer server_;
    std::vector<std::unique_ptr<QWebSocket>> sockets_;
};

// A server that holds its answer to each hello until told, then takes the hello's token, or
// refuses it; an auth it answers with the user its token names ("t-<uid>").
class HeldHelloServer {
public:
    explicit HeldHelloServer(bool refuseHello) : refuse_(refuseHello), server_(QStringLiteral("held"), QWebSocketServer::NonSecureMode)
    {
        QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] {
            while (QWebSocket* socket = server_.nextPendingConnection()) {
                // Only the newest connection is kept; taking it deletes the socket before it.
                // Answers go to the newest one.
                socket_.reset(socket);
                QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                                 [this](const QByteArray& frame) { take(firestore::wire::decodeFrame(frame)); });
            }
        });
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/channel").arg(server_.serverPort())); }

    // Call it only once a hello has arrived, as the tests make sure by waiting on `hellos`.
    void answerHello()
    {
        namespace key = firestore::wire::key;
        // Taking the hello out leaves an empty one behind, so the same hello is not answered
        // twice.
        const QCborMap hello = std::exchange(heldHello_, {});
        const QCborValue token = hello.value(key::token);
        // Only the first hello is refused. By the second the list has two entries, and that one is
        // taken like any other.
        if (refuse_ && hellos.size() == 1) {
            send(QCborMap{{key::re, hello.value(key::id)}, {key::error, firestore::wire::encodeError(ErrorCode::Unauthenticated, "no")}});
            return;
        }
        send(QCborMap{{key::re, hello.value(key::id)}, {key::ok, QCborMap{{QStringLiteral("uid"), token.toString().mid(2)}}}});
    }

    std::vector<QString> hellos;  // each hello's token
    std::vector<QString> auths;   // each auth's token

private:
    // A hello waits for answerHello, while an auth is answered at once. A newer hello takes the
    // place of one still waiting, and other messages get no answer.
    void take(const QCborMap& m)
    {
        namespace key = firestore::wire::key;
        namespace op = firestore::wire::op;
        const QString name = m.value(key::op).toString();
        if (name == op::hello) {
            hellos.push_back(m.value(key::token).toString());
            heldHello_ = m;
        } else if (name == op::auth) {
            auths.push_back(m.value(key::token).toString());
            send(QCborMap{{key::re, m.value(key::id)}, {key::ok, QCborMap{{QStringLiteral("uid"), auths.back().mid(2)}}}});
        }
    }
    void send(const QCborMap& m) { socket_->sendBinaryMessage(firestore::wire::encodeFrame(m)); }

    bool refuse_;
    QWebSocketServer server_;
    std::unique_ptr<QWebSocket> socket_;
    QCborMap heldHello_;
};

// A sign-in while the hello is on its way: the connection ends up speaking for the new user,
// whether the hello is taken (the token follows in an auth) or refused (a hello with it follows).
TEST(RemoteEngineTest, aTokenGivenWhileTheHelloIsOnItsWayIsTheOneTheConnectionSpeaksFor)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the hello refused" : "the hello taken");
        // The clock stands still in both rounds, so the hello that follows a refusal has to come
        // without any delay on this clock.
        clock::ManualClock clock;
        clock::ScopedClock scoped(clock);
        HeldHelloServer server(refused);
        firestore::remote::RemoteOptions options;
        options.url = server.url();
        options.idToken = QStringLiteral("t-bob");
        auto engine = firestore::remote::RemoteEngine::create(options);
        ASSERT_TRUE(runUntil([&] { return server.hellos.size() == 1; }));
        // The server has bob's token in hand and has not answered yet: this is the moment the test
        // is about.
        engine->setIdToken(QStringLiteral("t-alice"));
        server.answerHello();
        if (refused) {
            ASSERT_TRUE(runUntil([&] { return server.hellos.size() == 2; }));
            EXPECT_EQ(server.hellos.back(), QStringLiteral("t-alice"));
            server.answerHello();
        }
        // If the hello is taken, the session may be bob's for a moment, so the wait is for alice
        // and not for the first user known.
        ASSERT_TRUE(runUntil([&] { return engine->sessionUidKnown() && engine->sessionUid() == QStringLiteral("alice"); }));
        // Taken: one hello with t-bob, then one auth with t-alice. Refused: hellos with t-bob and
        // t-alice and no auth, since the second hello already carried the new token.
        EXPECT_EQ(server.auths, refused ? std::vector<QString>{} : std::vector<QString>{QStringLiteral("t-alice")});
        // The refusal was of the old token and must not stick to the connection that the new one
        // opened.
        EXPECT_FALSE(engine->helloRefused());
    }
}

TEST(RemoteEngineTest, aGetSaysTheNewestCommitTheClientKnowsOfOrNothingWhenItCannotTell)
{
    ScriptedServer server;
    firestore::remote::RemoteOptions options;
    options.url = server.url();
    options.idToken = testTokenFor(QStringLiteral("alice"));
    auto engine = firestore::remote::RemoteEngine::create(options);
    firestore::Firestore db(engine);
    ASSERT_TRUE(runUntil([&] { return engine->isReady(); }));
    // Makes one read and returns what it said it knew of. A field left out comes back as
    // undefined, which is not the same as 0.
    const auto atLeastOfNextGet = [&]() -> QCborValue {
        awaitTask(db.doc("walls/w1").get(firestore::GetOptions{Source::Server}));
        return server.gets.back().value(firestore::wire::key::atLeast);
    };
    const auto versioned = [](std::int64_t version) { return QCborMap{{QStringLiteral("version"), qint64(version)}}; };

    // Before any commit the client can tell, and says 0: it knows of none.
    EXPECT_EQ(atLeastOfNextGet(), QCborValue(0));
    server.commitAnswers.push_back(versioned(42));
    awaitTask(db.doc("walls/w1").set(ValueMap{{"n", 1}}));
    EXPECT_EQ(atLeastOfNextGet(), QCborValue(42));
    // A resend the server remembered is answered without its version: the client cannot tell.
    server.commitAnswers.push_back(QCborValue(nullptr));
    awaitTask(db.doc("walls/w1").set(ValueMap{{"n", 2}}));
    EXPECT_TRUE(atLeastOfNextGet().isUndefined());
    // One answer with a version is enough for the client to be able to tell again.
    server.commitAnswers.push_back(versioned(50));
    awaitTask(db.doc("walls/w1").set(ValueMap{{"n", 3}}));
    EXPECT_EQ(atLeastOfNextGet(), QCborValue(50));
    // Nor can it after a transaction's commit; a commit of nothing tells nothing either way.
    server.commitAnswers.push_back(QCborValue(nullptr));
    {
        // Beginning the transaction uses up none of the commit answers, so the null added above
        // goes to its commit.
        const std::unique_ptr<firestore::TransactionContext> transaction = engine->beginTransaction();
        std::vector<firestore::Write> writes{firestore::Write::set(QStringLiteral("walls/w2"), ValueMap{{"n", 1}})};
        awaitTask(transaction->commit(std::move(writes)));
    }
    EXPECT_TRUE(atLeastOfNextGet().isUndefined());
    server.commitAnswers.push_back(versioned(61));
    awaitTask(db.doc("walls/w1").set(ValueMap{{"n", 4}}));
    // No scripted answer is left, so if this empty commit reached the server it would be answered
    // with null. The read after it must say 61 all the same.
    awaitTask(db.batch().commit());
    EXPECT_EQ(atLeastOfNextGet(), QCborValue(61));
}

// Requests under way at once share one timer: each still fails at its own limit, not before and
// not at the first one's.
TEST(RemoteEngineTest, eachRequestTimesOutAtItsOwnLimit)
{
    clock::ManualClock clock;
    clock::ScopedClock scoped(clock);
    SilentServer silent;
    firestore::remote::RemoteOptions options;
    options.url = silent.url();
    options.requestTimeout = std::chrono::seconds(10);
    auto engine = firestore::remote::RemoteEngine::create(options);
    firestore::Firestore db(engine);
    // The connection is there, but its hello is never answered, so each request below can end only
    // by its time limit.
    ASSERT_TRUE(runUntil([&] { return silent.connections() == 1; }));

    auto first = db.doc("walls/w1").get();
    clock.advance(std::chrono::seconds(6));
    vrex::testing::drainEvents();
    // Made at 6 s, so these two may run until 16 s, while the first one's limit is at 10 s.
    auto second = db.doc("walls/w2").get();
    auto third = db.collection("walls").get();
    clock.advance(std::chrono::seconds(4));
    vrex::testing::drainEvents();
    EXPECT_EQ(codeOf([&] { awaitTask(std::move(first)); }), ErrorCode::DeadlineExceeded);
    EXPECT_FALSE(second.isReady());
    EXPECT_FALSE(third.isReady());
    // 15.999 s: one millisecond short of their limit. A timer set anew for a full 10 s when the
    // first request failed would run until 20 s, and the step after this one would not be enough.
    clock.advance(std::chrono::milliseconds(5999));
    vrex::testing::drainEvents();
    EXPECT_FALSE(second.isReady());
    EXPECT_FALSE(third.isReady());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(codeOf([&] { awaitTask(std::move(second)); }), ErrorCode::DeadlineExceeded);
    EXPECT_EQ(codeOf([&] { awaitTask(std::move(third)); }), ErrorCode::DeadlineExceeded);

    // A request made after the others failed gets a limit of its own again.
    auto later = db.doc("walls/w3").get();
    // Made at 16 s, so its limit is 26 s; this stops at 25.999 s.
    clock.advance(std::chrono::milliseconds(9999));
    vrex::testing::drainEvents();
    EXPECT_FALSE(later.isReady());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(codeOf([&] { awaitTask(std::move(later)); }), ErrorCode::DeadlineExceeded);
}

TEST(RemoteEngineTest, requestsTimeOutOnTheAppsClockAndCacheReadsAreHonestlyUnavailable)
{
    clock::ManualClock clock;
    clock::ScopedClock scoped(clock);
    SilentServer silent;
    firestore::remote::RemoteOptions options;
    options.url = silent.url();
    options.requestTimeout = std::chrono::seconds(10);
    auto engine = firestore::remote::RemoteEngine::create(options);
    firestore::Firestore db(engine);
    ASSERT_TRUE(runUntil([&] { return silent.connections() == 1; }));

    auto read = db.doc("walls/w1").get();
    auto write = db.doc("walls/w1").set(ValueMap{{"n", 1}});
    clock.advance(std::chrono::seconds(9));
    vrex::testing::drainEvents();
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(codeOf([&] { awaitTask(std::move(read)); }), ErrorCode::DeadlineExceeded);
    EXPECT_EQ(codeOf([&] { awaitTask(std::move(write)); }), ErrorCode::DeadlineExceeded);
    // An open socket does not make the engine ready: the hello has had no answer.
    EXPECT_FALSE(engine->isReady());

    // No cache yet: a cache read says so instead of pretending.
    const firestore::GetOptions fromCache{Source::Cache};
    EXPECT_EQ(codeOf([&] { awaitTask(db.doc("walls/w1").get(fromCache)); }), ErrorCode::Unavailable);
    EXPECT_EQ(codeOf([&] { awaitTask(db.collection("walls").get(fromCache)); }), ErrorCode::Unavailable);

    // Offline every request answers "unavailable" at once, and nothing reconnects meanwhile.
    awaitTask(db.disableNetwork());
    EXPECT_EQ(codeOf([&] { awaitTask(db.doc("walls/w1").get()); }), ErrorCode::Unavailable);
    EXPECT_EQ(codeOf([&] { awaitTask(db.doc("walls/w1").set(ValueMap{{"n", 2}})); }), ErrorCode::Unavailable);
    // Far more than any wait before a reconnect that is tested here. As the server counts every
    // connection it ever took, 1 means that none was made meanwhile.
    clock.advance(std::chrono::minutes(5));
    vrex::testing::drainEvents();
    EXPECT_EQ(silent.connections(), 1u);
    awaitTask(db.enableNetwork());
    // The clock is not advanced again, so the new connection comes at once and not after a
    // reconnect delay.
    ASSERT_TRUE(runUntil([&] { return silent.connections() == 2; }));
}

TEST(RemoteEngineTest, aLostServerIsRetriedAtGrowingIntervalsOnTheAppsClock)
{
    clock::ManualClock clock;
    clock::ScopedClock scoped(clock);
    auto silent = std::make_unique<SilentServer>();
    firestore::remote::RemoteOptions options;
    options.url = silent->url();
    options.reconnectDelay = std::chrono::seconds(1);
    options.maxReconnectDelay = std::chrono::seconds(4);
    auto engine = firestore::remote::RemoteEngine::create(options);
    ASSERT_TRUE(runUntil([&] { return silent->connections() == 1; }));
    silent.reset();  // the server goes away: the engine tries once at once, then waits

    // The count is of attempts, failed ones too: the first connection, and the try made at once
    // after its loss.
    ASSERT_TRUE(runUntil([&] { return engine->connectionCount() == 2; }));
    // The failed attempt has to have set its timer before the clock moves. Time advanced earlier
    // would not count towards the delay, and the exact steps below would be off.
    ASSERT_TRUE(runUntil([&] { return clock.pendingTimers() > 0; }));
    // An attempt fails in real time and only then sets the next timer, so each step waits for a
    // timer to be pending before it reads the count. When the delay has not run out, the old timer
    // is still pending and the wait ends at once.
    const auto attemptsAfter = [&](std::chrono::milliseconds wait) {
        clock.advance(wait);
        runUntil([&] { return clock.pendingTimers() > 0; });
        return engine->connectionCount();
    };
    EXPECT_EQ(attemptsAfter(std::chrono::milliseconds(999)), 2);
    EXPECT_EQ(attemptsAfter(std::chrono::milliseconds(1)), 3);   // after 1 s
    EXPECT_EQ(attemptsAfter(std::chrono::milliseconds(1999)), 3);
    EXPECT_EQ(attemptsAfter(std::chrono::milliseconds(1)), 4);   // after 2 s more
    // The delays double, 1 s, 2 s and 4 s, and the next would be 8 s. The limit of 4 s holds it,
    // so the sixth attempt comes after 4 s as well.
    EXPECT_EQ(attemptsAfter(std::chrono::seconds(4)), 5);        // then at most 4 s
    EXPECT_EQ(attemptsAfter(std::chrono::seconds(4)), 6);
}

TEST(RemoteEngineTest, aServerOfAnotherProtocolIsNotAskedAgain)
{
    clock::ManualClock clock;
    clock::ScopedClock scoped(clock);
    QWebSocketServer server(QStringLiteral("newer"), QWebSocketServer::NonSecureMode);
    int accepted = 0;
    QObject::connect(&server, &QWebSocketServer::newConnection, &server, [&] {
        while (QWebSocket* socket = server.nextPendingConnection()) {
            ++accepted;
            // The handshake succeeds and the close code alone tells the client why, so the engine
            // has to act on the code and not on a failed connection.
            socket->close(static_cast<QWebSocketProtocol::CloseCode>(firestore::wire::CloseCode::UnsupportedProtocol));
            // Deleted later because the socket still has its close to send when this handler
            // returns.
            socket->deleteLater();
        }
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    firestore::remote::RemoteOptions options;
    options.url = QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/channel").arg(server.serverPort()));
    auto engine = firestore::remote::RemoteEngine::create(options);
    firestore::Firestore db(engine);
    ASSERT_TRUE(runUntil([&] { return accepted == 1 && engine->connectionCount() == 1 && !engine->isReady(); }));
    // A read made before the engine has taken in the close code may fail with another error, so it
    // is tried again until the lasting one shows.
    ASSERT_TRUE(runUntil([&] {
        try {
            awaitTask(db.doc("walls/w1").get());
        } catch (const FirestoreException& e) {
            return e.code() == ErrorCode::FailedPrecondition;
        }
        return false;
    }));
    // Time enough for many reconnects if one had been planned. The server's count and the engine's
    // own must both stay at 1, so not even a failed attempt was made.
    clock.advance(std::chrono::minutes(10));
    vrex::testing::drainEvents();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(engine->connectionCount(), 1);
}

}  // namespace
}  // namespace vrex::server::testing
