// The network engine's link as the app shows it: connecting until the server answers the hello,
// online while it serves, offline when the connection ends or the network is switched off.
#include "platform/firestore/ConnectionState.h"
#include "platform/firestore/remote/RemoteEngine.h"
#include "tests/server/session/WireHarness.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"

#include <QWebSocketServer>

#include <gtest/gtest.h>

namespace vrex::server::testing {
namespace {

using firestore::ConnectionState;

// A WebSocket server that takes connections and never answers their hello.
class MuteChannel {
public:
    // Port 0 asks the system for a free port, and url() reads it back through serverPort(), so the
    // address means something only after listen() has succeeded here.
    MuteChannel() : server_(QStringLiteral("mute"), QWebSocketServer::NonSecureMode)
    {
        // One signal may stand for several waiting connections, so the loop empties the queue. No
        // message handler is attached to the sockets, which is why a hello gets no reply.
        QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] {
            while (QWebSocket* socket = server_.nextPendingConnection()) sockets_.emplace_back(socket);
        });
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/channel").arg(server_.serverPort())); }
    std::size_t connections() const { return sockets_.size(); }

private:
    QWebSocketServer server_;
    // QWebSocketServer leaves a returned socket to its caller to delete. Holding them here keeps
    // the connections open; nothing is taken out, so connections() counts those ever accepted.
    std::vector<std::unique_ptr<QWebSocket>> sockets_;
};

class ConnectionStateTest : public WireTest {
protected:
    // The states in the order they were reported. The state at the time of registering is not
    // among them, so a fresh engine's first entry is online, not connecting.
    std::vector<ConnectionState> seen;

    std::shared_ptr<firestore::remote::RemoteEngine> watched(const QUrl& url)
    {
        firestore::remote::RemoteOptions options;
        options.url = url;
        auto engine = firestore::remote::RemoteEngine::create(std::move(options));
        engine->addConnectionObserver([this](ConnectionState state) { seen.push_back(state); });
        return engine;
    }
};

TEST_F(ConnectionStateTest, OnlineOnlyOnceTheServerAnswersAndOfflineWhenTheNetworkIsOff)
{
    auto engine = watched(server_->url());
    EXPECT_EQ(engine->connectionState(), ConnectionState::connecting);
    ASSERT_TRUE(vrex::testing::runUntil([&] { return engine->connectionState() == ConnectionState::online; }));
    EXPECT_TRUE(engine->isReady());
    EXPECT_EQ(seen, (std::vector<ConnectionState>{ConnectionState::online}));

    vrex::testing::awaitTask(engine->disableNetwork());
    EXPECT_EQ(engine->connectionState(), ConnectionState::offline);
    // Offline has to last: neither time passing on the harness clock nor the events handled
    // afterwards may bring the engine back before enableNetwork().
    clock_.advance(std::chrono::minutes(5));
    vrex::testing::drainEvents();
    EXPECT_EQ(engine->connectionState(), ConnectionState::offline);

    vrex::testing::awaitTask(engine->enableNetwork());
    // The task of enableNetwork() ends before the server has answered the new hello, hence
    // connecting here and a separate wait for online.
    EXPECT_EQ(engine->connectionState(), ConnectionState::connecting);
    ASSERT_TRUE(vrex::testing::runUntil([&] { return engine->connectionState() == ConnectionState::online; }));
    EXPECT_EQ(seen, (std::vector<ConnectionState>{ConnectionState::online, ConnectionState::offline,
                                                  ConnectionState::connecting, ConnectionState::online}));

    // A dropped connection: offline, then the immediate retry.
    seen.clear();
    engine->dropConnection();
    // Waits for three reports rather than for the online state, which could still be the old
    // connection's and would end the wait before the drop had shown.
    ASSERT_TRUE(vrex::testing::runUntil([&] { return seen.size() >= 3; }));
    EXPECT_EQ(seen, (std::vector<ConnectionState>{ConnectionState::offline, ConnectionState::connecting,
                                                  ConnectionState::online}));
}

TEST_F(ConnectionStateTest, AServerThatTakesTheConnectionButNeverAnswersIsStillConnecting)
{
    MuteChannel mute;
    auto engine = watched(mute.url());
    ASSERT_TRUE(vrex::testing::runUntil([&] { return mute.connections() == 1; }));
    vrex::testing::drainEvents();
    EXPECT_EQ(engine->connectionState(), ConnectionState::connecting);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ConnectionStateTest, ARemovedObserverHearsNothingMore)
{
    auto engine = watched(server_->url());
    int heard = 0;
    const int id = engine->addConnectionObserver([&](ConnectionState) { ++heard; });
    ASSERT_TRUE(vrex::testing::runUntil([&] { return engine->connectionState() == ConnectionState::online; }));
    EXPECT_EQ(heard, 1);
    engine->removeConnectionObserver(id);
    vrex::testing::awaitTask(engine->disableNetwork());
    EXPECT_EQ(heard, 1);
    // The observer from watched() is still registered and did hear offline. That shows a change
    // was reported, so the unchanged count above is due to the removal.
    EXPECT_EQ(seen.back(), ConnectionState::offline);
}

}  // namespace
}  // namespace vrex::server::testing
