// A server's reads on its pool of PostgreSQL connections, through network clients: a read held at
// the store does not hold up another client's, a read sees every write answered before it was
// sent (whoever wrote it), and a pool connection the database ended is made again.
#include "platform/firestore/postgres/PgDocumentReadPool.h"
#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/firestore/postgres/SharedDocuments.h"
#include "platform/postgres/PgConnection.h"
#include "platform/postgres/PgSchema.h"
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/server/session/WireHarness.h"
#include "tests/support/PrivatePostgres.h"
#include "tests/support/StartedTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vrex::server::testing {
namespace {

using firestore::DocumentSnapshot;
using firestore::FilterOperator;
using firestore::QuerySnapshot;
using firestore::ValueMap;
using firestore::postgres::PgDocumentReadPool;
using vrex::testing::awaitTask;
using vrex::testing::runUntil;
using vrex::testing::StartedTask;

// Holds the reads of one path at the store until let go (or a minute has passed, so that a test
// that fails does not hang).
class ReadGate {
public:
    explicit ReadGate(QString path) : path_(std::move(path)) {}

    // Blocks the thread that calls it, so a read stays under way for as long as the gate is shut.
    // Other paths pass without touching the lock. The count only grows: it says how many reads
    // have arrived, not how many still wait. After the release a read of the path is counted and
    // passes at once.
    void operator()(const QString& path)
    {
        if (path != path_) return;
        std::unique_lock lock(mutex_);
        ++held_;
        open_.wait_for(lock, std::chrono::minutes(1), [this] { return released_; });
    }
    int held() const
    {
        const std::lock_guard lock(mutex_);
        return held_;
    }
    void release()
    {
        {
            // Set under the lock, so that a read between its look at the flag and its sleep cannot
            // miss the wake-up.
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        open_.notify_all();
    }

private:
    QString path_;
    mutable std::mutex mutex_;
    std::condition_variable open_;
    int held_ = 0;
    bool released_ = false;
};

// Each test has a database of its own on the shared PostgreSQL. `admin_` is a connection outside
// the server's pool, so a test can end the pool's connections and still have one to ask with.
class ReadPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg_ = vrex::testing::PrivatePostgres::shared();
        VREX_SKIP_WITHOUT_POSTGRES(pg_);
        database_ = pg_->createDatabase();
        admin_ = vrex::postgres::PgConnection::open(database_);
        vrex::postgres::createSchema(*admin_, {firestore::postgres::documentSchema()});
    }

    // The gate opens first, or a read blocked in it could hold up the backend's end for its whole
    // minute. Then the parts go in the reverse of the order startServer made them in. This also
    // runs after a skipped SetUp, when all of them are still null.
    void TearDown() override
    {
        if (gate_) gate_->release();
        wire_.reset();
        feed_.reset();
        backend_.reset();
    }

    // A test that holds one read and expects another to be answered needs at least two
    // connections: the held read occupies one of them.
    void startServer(int readConnections)
    {
        backend_ = firestore::postgres::openSharedBackend(database_, backend::rules::RuleTable::allowAll(), {},
                                                          readConnections);
        feed_ = std::make_unique<firestore::postgres::SharedDocumentFeed>(backend_, database_, std::chrono::milliseconds(200));
        wire_ = std::make_unique<WireServer>(backend_);
    }

    // Only after startServer. The cast is to a reference, so read stores of another type throw
    // std::bad_cast here instead of giving a null pointer.
    PgDocumentReadPool& pool() { return dynamic_cast<PgDocumentReadPool&>(*backend_->readStores()); }

    std::shared_ptr<vrex::testing::PrivatePostgres> pg_;
    QString database_;
    std::unique_ptr<vrex::postgres::PgConnection> admin_;
    std::shared_ptr<firestore::embedded::EmbeddedBackend> backend_;
    std::unique_ptr<firestore::postgres::SharedDocumentFeed> feed_;
    std::unique_ptr<WireServer> wire_;
    std::shared_ptr<ReadGate> gate_;
};

TEST_F(ReadPoolTest, aReadHeldAtTheStoreHoldsUpNoOtherClientsRead)
{
    startServer(2);
    WireClient alice = connectWireClient(wire_->url(), QStringLiteral("alice"));
    WireClient bob = connectWireClient(wire_->url(), QStringLiteral("bob"));
    awaitTask(alice.db.doc("walls/held").set(ValueMap{{"name", "Held"}}));
    awaitTask(alice.db.doc("walls/free").set(ValueMap{{"name", "Free"}}));
    gate_ = std::make_shared<ReadGate>(QStringLiteral("walls/held"));
    // Set after the writes, so that it meets only the reads under test. The probe shares ownership
    // of the gate, which therefore lives as long as the pool can call it.
    pool().setReadProbe([gate = gate_](const QString& path) { (*gate)(path); });

    const StartedTask<DocumentSnapshot> held(alice.db.doc("walls/held").get(firestore::GetOptions{firestore::Source::Server}));
    // Without this wait the second read could be over before the first reached the store, and the
    // test would show nothing.
    ASSERT_TRUE(runUntil([&] { return gate_->held() == 1; }));
    // While the first read waits at the store, the second is read on another connection and answered.
    const DocumentSnapshot free = awaitTask(bob.db.doc("walls/free").get(firestore::GetOptions{firestore::Source::Server}));
    EXPECT_EQ(free.get("name"), firestore::Value("Free"));
    EXPECT_FALSE(held.isDone());
    EXPECT_EQ(pool().mostBusy(), 2);

    gate_->release();
    ASSERT_TRUE(held.finish());
    ASSERT_FALSE(held.failed());
    EXPECT_EQ(held.value().get("name"), firestore::Value("Held"));
}

TEST_F(ReadPoolTest, aListenersFirstSnapshotIsReadOnThePoolAndItsChangesFollowTheCommits)
{
    startServer(2);
    WireClient alice = connectWireClient(wire_->url(), QStringLiteral("alice"));
    WireClient bob = connectWireClient(wire_->url(), QStringLiteral("bob"));
    awaitTask(alice.db.doc("walls/held").set(ValueMap{{"name", "Held"}}));
    awaitTask(alice.db.doc("walls/free").set(ValueMap{{"name", "Free"}}));
    gate_ = std::make_shared<ReadGate>(QStringLiteral("walls/held"));
    pool().setReadProbe([gate = gate_](const QString& path) { (*gate)(path); });

    firestore::testing::Recorder<DocumentSnapshot> held(alice.db.doc("walls/held").snapshots());
    // The gate is called from the pool's read probe, so a count of 1 shows that the listener's
    // first snapshot is read on the pool, as a get is.
    ASSERT_TRUE(runUntil([&] { return gate_->held() == 1; }));
    const DocumentSnapshot free = awaitTask(bob.db.doc("walls/free").get(firestore::GetOptions{firestore::Source::Server}));
    EXPECT_EQ(free.get("name"), firestore::Value("Free"));
    EXPECT_TRUE(held.events.empty());

    gate_->release();
    ASSERT_TRUE(held.waitFor(1));
    EXPECT_EQ(held.last().get("name"), firestore::Value("Held"));
    // The gate stays open after its release, so nothing here holds up the change. The listener
    // hears of it without asking again.
    awaitTask(bob.db.doc("walls/held").set(ValueMap{{"name", "Moved"}}));
    EXPECT_TRUE(runUntil([&] { return held.last().get("name") == firestore::Value("Moved"); }));
}

TEST_F(ReadPoolTest, aReadSeesEveryWriteAnsweredBeforeItWasSent)
{
    startServer(4);
    WireClient alice = connectWireClient(wire_->url(), QStringLiteral("alice"));
    WireClient bob = connectWireClient(wire_->url(), QStringLiteral("bob"));
    const firestore::GetOptions server{firestore::Source::Server};
    // The value written is the round's number, so an answer left over from the round before shows
    // as i - 1.
    for (int i = 1; i <= 150; ++i) {
        SCOPED_TRACE(i);
        // One client's write answered, then the other's read of it, and the other way round; the
        // writer's own read, and a query, as well.
        awaitTask(alice.db.doc("scores/alice").set(ValueMap{{"n", i}}));
        EXPECT_EQ(awaitTask(bob.db.doc("scores/alice").get(server)).get("n"), firestore::Value(i));
        awaitTask(bob.db.doc("scores/bob").set(ValueMap{{"n", i}}));
        EXPECT_EQ(awaitTask(alice.db.doc("scores/bob").get(server)).get("n"), firestore::Value(i));
        EXPECT_EQ(awaitTask(bob.db.doc("scores/bob").get(server)).get("n"), firestore::Value(i));
        const QuerySnapshot current =
            awaitTask(alice.db.collection("scores").where("n", FilterOperator::Equal, i).get(server));
        // By now both documents hold this round's number: in round 7 alice and bob are both at 7.
        // A query that missed one of the two writes would find a single document.
        EXPECT_EQ(current.size(), 2u);
        if (HasFailure()) break;
    }
}

TEST_F(ReadPoolTest, aPoolConnectionTheDatabaseEndedIsMadeAgainAndTheReadAnswers)
{
    startServer(2);
    WireClient alice = connectWireClient(wire_->url(), QStringLiteral("alice"));
    awaitTask(alice.db.doc("walls/north").set(ValueMap{{"name", "North"}}));
    const firestore::GetOptions server{firestore::Source::Server};
    ASSERT_EQ(awaitTask(alice.db.doc("walls/north").get(server)).get("name"), firestore::Value("North"));

    const std::vector<int> ended = pool().backendPids();
    for (const int pid : ended) {
        // The "t" checked below says that the signal was sent, not that the process has ended, so
        // the reads that follow may meet a connection at any stage of its end.
        const auto answer = admin_->exec("SELECT pg_terminate_backend($1::int)", {std::int64_t{pid}});
        ASSERT_EQ(answer.text(0, 0), "t");
    }
    // Every read answers, on connections made again.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(awaitTask(alice.db.doc("walls/north").get(server)).get("name"), firestore::Value("North"));
    const QuerySnapshot walls = awaitTask(alice.db.collection("walls").get(server));
    EXPECT_EQ(walls.size(), 1u);
    const std::vector<int> now = pool().backendPids();
    // One new process is enough, as nothing here makes the reads use every connection of the pool.
    // A pid of 0 does not count as new.
    EXPECT_TRUE(std::any_of(now.begin(), now.end(), [&](int pid) {
        return pid != 0 && std::find(ended.begin(), ended.end(), pid) == ended.end();
    }));
}

}  // namespace
}  // namespace vrex::server::testing
