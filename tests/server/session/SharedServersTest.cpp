// Two server processes' worth of backends on one PostgreSQL database, each with its own sessions,
// and network clients on either: what one client writes reaches the other's listener across the
// servers, and a database that goes away answers "unavailable" over the wire until it is back.
#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/firestore/postgres/SharedDocuments.h"
#include "platform/postgres/PgConnection.h"
#include "platform/postgres/PgSchema.h"
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/server/session/WireHarness.h"
#include "tests/support/DocumentDatabase.h"

#include <gtest/gtest.h>

namespace vrex::server::testing {
namespace {

using firestore::ErrorCode;
using firestore::QuerySnapshot;
using firestore::ValueMap;
using firestore::testing::codeOf;
using firestore::testing::idsOf;
using firestore::testing::Recorder;
using vrex::testing::awaitTask;
using vrex::testing::runUntil;

// Members are destroyed in reverse order, so the wire server with its sessions goes first, then
// the feed, and this struct's hold on the backend they were given last.
struct SharedServer {
    std::shared_ptr<firestore::embedded::EmbeddedBackend> backend;
    std::unique_ptr<firestore::postgres::SharedDocumentFeed> feed;
    std::unique_ptr<WireServer> wire;
};

class SharedServersTest : public vrex::testing::DocumentDatabaseTest {
protected:
    void TearDown() override
    {
        // The servers work on the base fixture's database_, so they must be gone before its
        // TearDown runs.
        servers_.clear();
        DocumentDatabaseTest::TearDown();
    }

    // Opens a separate backend, feed and wire server on the same database_, so that two calls
    // stand for two processes that meet in the database. The rules allow everything, which keeps
    // access refusals out of these tests.
    SharedServer& startServer()
    {
        auto server = std::make_unique<SharedServer>();
        server->backend = firestore::postgres::openSharedBackend(database_, backend::rules::RuleTable::allowAll());
        server->feed = std::make_unique<firestore::postgres::SharedDocumentFeed>(server->backend, database_,
                                                                                  std::chrono::milliseconds(200));
        server->wire = std::make_unique<WireServer>(server->backend);
        servers_.push_back(std::move(server));
        return *servers_.back();
    }

    // Holds pointers so that a reference returned by startServer stays valid when a later call
    // makes the vector grow.
    std::vector<std::unique_ptr<SharedServer>> servers_;
};

TEST_F(SharedServersTest, clientsOfTwoServersSeeEachOtherAndALostDatabaseAnswersUnavailable)
{
    SharedServer& first = startServer();
    SharedServer& second = startServer();
    WireClient alice = connectWireClient(first.wire->url(), QStringLiteral("alice"));
    WireClient bob = connectWireClient(second.wire->url(), QStringLiteral("bob"));
    Recorder<QuerySnapshot> walls(alice.db.collection("walls").snapshots());
    ASSERT_TRUE(walls.waitFor(1));

    awaitTask(bob.db.doc("walls/north").set(ValueMap{{"name", "North"}}));
    // Waits for the content, not for a number of snapshots: the write enters through the second
    // server and has to come through the database to the first one's listener.
    ASSERT_TRUE(runUntil([&] { return idsOf(walls.last()) == QStringList{"north"}; }, 20000));

    pg_->stop();
    // The write goes to the second server and the read below to the first, so both are checked
    // during the outage.
    EXPECT_EQ(codeOf([&] { awaitTask(bob.db.doc("walls/south").set(ValueMap{{"name", "South"}}), 20000); }),
              ErrorCode::Unavailable);
    EXPECT_EQ(codeOf([&] { awaitTask(alice.db.doc("walls/north").get(), 20000); }), ErrorCode::Unavailable);
    // The sessions stay: only the database was gone.
    EXPECT_TRUE(alice.engine->isReady());
    EXPECT_TRUE(bob.engine->isReady());

    pg_->start();
    // Sends the write that failed during the outage again; with the same path, "south" appears
    // once in the list.
    awaitTask(bob.db.doc("walls/south").set(ValueMap{{"name", "South"}}), 20000);
    EXPECT_TRUE(runUntil([&] { return idsOf(walls.last()) == QStringList({"north", "south"}); }, 20000));
    // A count of one means that alice's listener came through the outage without a second
    // connection.
    EXPECT_EQ(alice.engine->connectionCount(), 1);
}

TEST_F(SharedServersTest, aListenerStartedWhileTheDatabaseIsAwayIsAnsweredOnceItIsBack)
{
    SharedServer& server = startServer();
    WireClient alice = connectWireClient(server.wire->url(), QStringLiteral("alice"));
    awaitTask(alice.db.doc("walls/north").set(ValueMap{{"name", "North"}}));

    pg_->stop();
    // Listening starts between stop and start, so there is no wait for a first snapshot here: the
    // answer has to come after the restart.
    Recorder<QuerySnapshot> walls(alice.db.collection("walls").snapshots());
    pg_->start();
    // The server listens again by itself: the client sees the result, never an error.
    ASSERT_TRUE(runUntil([&] { return !walls.events.empty(); }, 20000));
    EXPECT_EQ(idsOf(walls.last()), QStringList{"north"});
    EXPECT_TRUE(walls.errors.empty());
    // A further write shows that the listener keeps following changes after its late first answer.
    awaitTask(alice.db.doc("walls/south").set(ValueMap{{"name", "South"}}), 20000);
    EXPECT_TRUE(runUntil([&] { return idsOf(walls.last()) == QStringList({"north", "south"}); }, 20000));
}

}  // namespace
}  // namespace vrex::server::testing
