// Several servers on one PostgreSQL database: each sees the others' commits, commits are numbered
// once across them, each backend job runs on exactly one, and a job that fails leaves nothing.
#include "platform/firestore/Firestore.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/firestore/postgres/SharedDocuments.h"
#include "platform/postgres/PgConnection.h"
#include "platform/postgres/PgSchema.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PrivatePostgres.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

using namespace vrex::firestore;
using embedded::AllowUiWaitForSetUp;
using embedded::Auth;
using embedded::EmbeddedBackend;
using embedded::EmbeddedEngine;
using vrex::testing::awaitTask;
using vrex::testing::drainEvents;
using vrex::testing::runUntil;

namespace {

// One server process as far as the documents go: its backend over the shared database, the feed
// that keeps it in step with the others, and a client of its own.
struct Server {
    // The feed and the engine are both built on this backend, so it is declared first: members are
    // destroyed in reverse order, and the client and the engine go before the feed and this
    // reference.
    std::shared_ptr<EmbeddedBackend> backend;
    std::unique_ptr<postgres::SharedDocumentFeed> feed;
    std::shared_ptr<EmbeddedEngine> engine;
    Firestore db;
};

// Each test makes a database of its own in SetUp, so the versions it expects count from 1 and no
// rows of another test are in its tables.
class SharedStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg_ = vrex::testing::PrivatePostgres::shared();
        VREX_SKIP_WITHOUT_POSTGRES(pg_);
        database_ = pg_->createDatabase();
        // A connection beside those of the servers, for making the tables and for looking at rows
        // directly, whichever server wrote them.
        admin_ = vrex::postgres::PgConnection::open(database_);
        vrex::postgres::createSchema(*admin_, {postgres::documentSchema()});
    }

    void TearDown() override
    {
        // The servers go while the rest of the fixture still stands. PostgreSQL itself outlasts
        // the test, so if one stopped it and ended early, it is started again here, or the next
        // SetUp could not make its database. After a skipped SetUp this still runs, hence the
        // check of pg_.
        servers_.clear();
        if (pg_ && !pg_->isRunning()) pg_->start();
    }

    // Builds one server in the order its parts need: jobs are registered on the backend before the
    // feed and the client exist, so no commit of this server's client comes before its jobs are
    // known. The reference stays good when more servers are started, since the vector holds
    // pointers, and ends with TearDown.
    Server& startServer(const std::function<void(EmbeddedBackend&)>& registerJobs = {},
                        std::chrono::milliseconds sweep = std::chrono::milliseconds(200))
    {
        auto server = std::make_unique<Server>();
        server->backend = postgres::openSharedBackend(database_, vrex::backend::rules::RuleTable::allowAll());
        if (registerJobs) registerJobs(*server->backend);
        // A short sweep: a server whose listening connection is still coming back finds the missed
        // commits at its next sweep.
        server->feed = std::make_unique<postgres::SharedDocumentFeed>(server->backend, database_, sweep);
        server->engine = EmbeddedEngine::create(server->backend);
        server->db = Firestore(server->engine);
        servers_.push_back(std::move(server));
        return *servers_.back();
    }

    // Every snapshot of the walls collection on this server, as its ids.
    static vrex::StreamSubscription listenToWalls(Server& server, std::vector<QStringList>& seen)
    {
        // The callback keeps a reference to the caller's list, so the list must outlive the
        // subscription. An empty collection also gives a first snapshot, seen as an empty list;
        // the tests wait for it before they write.
        return server.db.collection("walls").snapshots().listen([&seen](const QuerySnapshot& snapshot) {
            QStringList ids;
            for (const auto& document : snapshot.docs()) ids << document.id();
            seen.push_back(ids);
        });
    }

    std::int64_t rows(const QByteArray& table) { return admin_->exec("SELECT count(*) FROM " + table).integer(0, 0); }

    // Reads straight from the server's backend on the test's thread, so the guard is held until
    // the read has answered. A document that does not exist comes back as nullopt, which a test
    // can compare with directly.
    std::optional<ValueMap> stored(Server& server, const QString& path)
    {
        const AllowUiWaitForSetUp reading;
        auto document = server.backend->document(path);
        if (!document) return std::nullopt;
        return *document->data;
    }

    std::shared_ptr<vrex::testing::PrivatePostgres> pg_;
    QString database_;
    std::unique_ptr<vrex::postgres::PgConnection> admin_;
    std::vector<std::unique_ptr<Server>> servers_;
};

// The first snapshot is awaited before b writes: only then does seen.back() have an element, and
// north can only arrive as a change, not as part of the listener's first read. The removal must
// come over as well, as an empty list.
TEST_F(SharedStoreTest, aListenerOnOneServerSeesWhatAnotherServerCommits)
{
    Server& a = startServer();
    Server& b = startServer();
    std::vector<QStringList> seen;
    auto subscription = listenToWalls(a, seen);
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    awaitTask(b.db.doc("walls/north").set({{"name", "North"}}));
    ASSERT_TRUE(runUntil([&] { return seen.back() == QStringList{"north"}; })) << seen.back().join(",").toStdString();
    awaitTask(b.db.doc("walls/north").remove());
    EXPECT_TRUE(runUntil([&] { return seen.back().isEmpty(); }));
    subscription.cancel();
}

TEST_F(SharedStoreTest, aBurstOfCommitsOnAnotherServerReachesAListenerWholeWithoutASweep)
{
    // No sweep within the test: only the notifications bring the commits over, however many of
    // them come while a catch-up is already waiting.
    Server& a = startServer({}, std::chrono::hours(1));
    // With an hour between sweeps on both servers, a lost notification would leave the listener
    // behind until the wait runs out, instead of being made good quietly.
    Server& b = startServer({}, std::chrono::hours(1));
    std::set<QString> seen;
    // Tells that the first snapshot came. The set cannot tell it, since it is just as empty after
    // a snapshot of an empty collection as before any.
    bool first = false;
    auto subscription = a.db.collection("ascents").snapshots().listen([&](const QuerySnapshot& snapshot) {
        first = true;
        seen.clear();
        for (const auto& document : snapshot.docs()) {
            // The value is held in a local because getIf gives a pointer into it. A field that is
            // no integer shows as -1, which none of the expected entries has.
            const vrex::firestore::Value held = document.get("n");
            const auto* n = held.getIf<std::int64_t>();
            seen.insert(QStringLiteral("%1=%2").arg(document.id()).arg(n ? *n : -1));
        }
    });
    ASSERT_TRUE(runUntil([&] { return first; }));
    // A QCoro task starts running when it is made, so all sixty writes are under way before the
    // first is awaited, and their commits come in a burst instead of one by one.
    std::vector<QCoro::Task<void>> writes;
    for (int i = 0; i < 60; ++i) writes.push_back(b.db.doc(QStringLiteral("ascents/a%1").arg(i % 20)).set({{"n", i}}));
    for (auto& write : writes) awaitTask(std::move(write));
    std::set<QString> last;
    // Sixty writes go to twenty documents, three to each, and the last one stands: a5 is written
    // with 5, 25 and 45 and must end as "a5=45". So only the values from 40 to 59 are expected.
    for (int i = 40; i < 60; ++i) last.insert(QStringLiteral("a%1=%2").arg(i % 20).arg(i));
    EXPECT_TRUE(runUntil([&] { return seen == last; })) << seen.size();
    subscription.cancel();
}

// Even items go through b and odd ones through a, so each commit follows one of the other server.
// Ten commits must give the versions 1 to 10 without a gap or a repeat, which a count kept by each
// server for itself could not give.
TEST_F(SharedStoreTest, commitsThroughTwoServersAreNumberedOnceInOrder)
{
    Server& a = startServer();
    Server& b = startServer();
    for (int i = 0; i < 10; ++i) {
        Server& through = i % 2 ? a : b;
        awaitTask(through.db.doc(QStringLiteral("items/%1").arg(i)).set({{"n", i}}));
    }
    // DISTINCT makes this one row for each version, however many changes are recorded under it.
    const auto versions = admin_->exec("SELECT DISTINCT version FROM document_changes ORDER BY version");
    ASSERT_EQ(versions.rows(), 10);
    for (int row = 0; row < versions.rows(); ++row) EXPECT_EQ(versions.integer(row, 0), row + 1);
    EXPECT_EQ(stored(a, "items/9"), (ValueMap{{"n", 9}}));
    EXPECT_EQ(stored(b, "items/0"), (ValueMap{{"n", 0}}));
}

TEST_F(SharedStoreTest, eachBackendJobRunsOnceAcrossServers)
{
    // Both servers register the same job, so each could run it for any item. The job adds one to a
    // counter, which makes a wrong number of runs visible: 24 items must give 24, while a job run
    // on both servers would give 48. Its own write is outside items/, so it does not set itself
    // off.
    const auto countItems = [](EmbeddedBackend& backend) {
        backend.onDocumentWritten("items/{id}", [](EmbeddedBackend& server, const embedded::TriggerEvent& event) {
            // A removed document has no state after the event and is not counted.
            if (!event.after) return;
            server.commit({Write::set("counters/items", {{"n", FieldValue::increment(std::int64_t{1})}}, SetOptions::merge())},
                          Auth::server());
        });
    };
    Server& a = startServer(countItems);
    Server& b = startServer(countItems);
    constexpr int kItems = 24;
    for (int i = 0; i < kItems; ++i) {
        Server& through = i % 2 ? a : b;
        awaitTask(through.db.doc(QStringLiteral("items/%1").arg(i)).set({{"n", i}}));
    }
    // The jobs run apart from the writes that cause them, so awaiting the writes is not enough. An
    // empty document_jobs table is taken as the sign that none is left, and events are let through
    // between the looks at it.
    ASSERT_TRUE(runUntil([&] {
        drainEvents();
        return rows("document_jobs") == 0;
    }));
    EXPECT_EQ(stored(a, "counters/items"), (ValueMap{{"n", kItems}}));
}

// Two jobs wait on the same write. The first commits halfDone/x and then throws, so that commit
// must be undone with the job; the second must still run and leave done/x. The failed job has to
// leave document_jobs too, or the wait below would never be satisfied.
TEST_F(SharedStoreTest, aJobThatFailsLeavesNothingOfItsWrites)
{
    Server& a = startServer([](EmbeddedBackend& backend) {
        backend.onDocumentWritten("items/{id}", [](EmbeddedBackend& server, const embedded::TriggerEvent& event) {
            server.commit({Write::set("halfDone/" + event.params.value("id"), {{"step", 1}})}, Auth::server());
            throw std::runtime_error("the job breaks after its first write");
        });
        backend.onDocumentWritten("items/{id}", [](EmbeddedBackend& server, const embedded::TriggerEvent& event) {
            server.commit({Write::set("done/" + event.params.value("id"), {{"ok", true}})}, Auth::server());
        });
    });
    awaitTask(a.db.doc("items/x").set({{"n", 1}}));
    ASSERT_TRUE(runUntil([&] {
        drainEvents();
        return rows("document_jobs") == 0;
    }));
    EXPECT_EQ(stored(a, "halfDone/x"), std::nullopt);
    EXPECT_EQ(stored(a, "done/x"), (ValueMap{{"ok", true}}));
}

TEST_F(SharedStoreTest, aServerLeftByItsDatabaseAnswersUnavailableAndRecoversByItself)
{
    Server& a = startServer();
    Server& b = startServer();
    std::vector<QStringList> seen;
    auto subscription = listenToWalls(a, seen);
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));

    pg_->stop();
    // Starts as a code the test does not expect, so a commit that throws nothing fails the check
    // as surely as one with the wrong code.
    ErrorCode code = ErrorCode::Unknown;
    try {
        const AllowUiWaitForSetUp writing;
        b.backend->commit({Write::set("walls/south", {{"name", "South"}})}, Auth::server());
    } catch (const FirestoreException& e) {
        code = e.code();
    }
    EXPECT_EQ(code, ErrorCode::Unavailable);

    pg_->start();
    // The same server objects go on after the restart: b must commit again without being rebuilt,
    // and a must take up following again. The wait for a is given a longer limit because its
    // listening connection has to come back first, or a sweep has to find the commit.
    awaitTask(b.db.doc("walls/south").set({{"name", "South"}}));
    EXPECT_TRUE(runUntil([&] { return seen.back() == QStringList{"south"}; }, 20000));
    subscription.cancel();
}

// The raise is an increment, so a write applied twice would show. Alice's w-1 gives 1, its repeat
// through b adds nothing, and Bob's w-1 gives 2, with two recorded changes in all.
TEST_F(SharedStoreTest, aCommitResentUnderItsWriteIdAppliesOnceWhicheverServerItReaches)
{
    Server& a = startServer();
    Server& b = startServer();
    const std::vector<Write> raise{Write::set("counters/votes", {{"n", FieldValue::increment(std::int64_t{1})}}, SetOptions::merge())};
    const AllowUiWaitForSetUp committing;
    // Before each of the first two calls this holds the opposite of what is expected, so the call
    // itself must set it.
    bool applied = false;
    const auto first = a.backend->commitOnce(raise, Auth::user(QStringLiteral("alice")), QStringLiteral("w-1"), &applied);
    EXPECT_TRUE(applied);
    // The answer was lost; the client sends it again, to the other server after a restart.
    const auto again = b.backend->commitOnce(raise, Auth::user(QStringLiteral("alice")), QStringLiteral("w-1"), &applied);
    EXPECT_FALSE(applied);
    // The repeat is answered with the version and time of the first commit, although the other
    // server gives the answer.
    EXPECT_EQ(again.version, first.version);
    EXPECT_EQ(again.commitTime, first.commitTime);
    // Another sender's id of the same text is its own.
    b.backend->commitOnce(raise, Auth::user(QStringLiteral("bob")), QStringLiteral("w-1"), &applied);
    EXPECT_TRUE(applied);
    EXPECT_EQ(stored(a, "counters/votes"), (ValueMap{{"n", 2}}));
    EXPECT_EQ(rows("document_changes"), 2);
}

// A listener follows another server's commit from its notice, which tells the documents written:
// what a notice could not tell (a document too large for it), or a notice out of turn, is read
// from the database instead, never taken from what an older notice told.
TEST_F(SharedStoreTest, aListenerFollowsOtherServersCommitsFromTheirNoticesAndReadsWhatTheyCouldNotTell)
{
    Server& a = startServer({}, std::chrono::hours(1));
    Server& b = startServer({}, std::chrono::hours(1));
    const auto watched = a.db.doc("items/x");
    std::vector<DocumentSnapshot> seen;
    auto subscription = watched.snapshots().listen([&](const DocumentSnapshot& s) { seen.push_back(s); });
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    // Asks a, on its database thread, for the document as its announcements left it, which can be
    // compared with what the listener was given.
    const auto told = [&] {
        return awaitTask(a.backend->run([](EmbeddedBackend& backend) { return backend.announcedDocument("items/x"); }));
    };

    awaitTask(b.db.doc("items/x").set({{"n", 1}}));
    ASSERT_TRUE(runUntil([&] { return seen.back().get("n") == Value(1); }));
    ASSERT_TRUE(told());
    EXPECT_EQ(*told()->data, (ValueMap{{"n", 1}}));
    EXPECT_EQ(seen.back().storedVersion(), told()->version);

    // Too large for a notice: the version alone comes, and the listener reads the document.
    const QString large(12'000, QLatin1Char('x'));
    // PostgreSQL by default takes notification payloads of less than 8000 bytes, so this text
    // cannot travel in one. Holding on to the previous notice would show as n still being 1.
    awaitTask(b.db.doc("items/x").set({{"n", 2}, {"text", large}}));
    ASSERT_TRUE(runUntil([&] { return seen.back().get("n") == Value(2); }));
    EXPECT_EQ(seen.back().get("text"), Value(large));
    EXPECT_EQ(told()->data->value("n"), Value(2));

    // A notice of a later commit than the next one is not taken at its word.
    const std::int64_t last = told()->version;
    postgres::CommitNotice forged;
    forged.version = last + 2;
    embedded::StoredDocument wrong;
    wrong.path = QStringLiteral("items/x");
    wrong.version = last + 2;
    wrong.data = std::make_shared<const ValueMap>(ValueMap{{"n", 99}});
    forged.writes = std::vector<postgres::NoticedWrite>{{wrong.path, wrong}};
    awaitTask(a.backend->run([forged](EmbeddedBackend& backend) {
        // The cast is unchecked and holds because openSharedBackend made this backend on a
        // PgDocumentStore.
        static_cast<postgres::PgDocumentStore&>(backend.documentStore()).follow(backend, forged);
    }));
    EXPECT_EQ(told()->data->value("n"), Value(2));
    // Lets a snapshot that was wrongly set off arrive before the last one is looked at.
    drainEvents();
    EXPECT_EQ(seen.back().get("n"), Value(2));
    subscription.cancel();
}

// Versions 1 and 2 come from a, 3 from b itself and 4 from a again. Having no feed, b is told of
// its own 3 first and of 1, 2 and 4 when it catches up, with 3 not told twice. What it claims to
// have heard in full stays at 0 until 1 and 2 have been told, and ends at 4.
TEST_F(SharedStoreTest, aServerClaimsToHaveHeardEveryCommitUpToAVersionOnlyOnceItsObserversWereToldOfEachOfThem)
{
    Server& a = startServer();
    // A server that hears the others only when it catches up.
    const std::shared_ptr<EmbeddedBackend> b =
        postgres::openSharedBackend(database_, vrex::backend::rules::RuleTable::allowAll());
    // The version an observer was told of, and how far the backend claimed to have heard
    // everything at that moment.
    struct Told {
        std::int64_t version;
        std::int64_t through;
    };
    std::vector<Told> told;  // on b's database thread, read here once it is idle
    // The observer takes a plain pointer: a shared one, kept by the backend in its own observer,
    // would keep the backend alive for good.
    b->addObserver([&told, backend = b.get()](const embedded::CommitResult& result) {
        told.push_back(Told{result.version, backend->announcedThrough()});
    });
    awaitTask(a.db.doc(QStringLiteral("items/1")).set({{"n", 1}}));
    awaitTask(a.db.doc(QStringLiteral("items/2")).set({{"n", 2}}));
    auto own = [](EmbeddedBackend& backend) {
        return backend.commit({Write::set(QStringLiteral("items/3"), {{"n", 3}})}, Auth::server()).version;
    };
    const std::int64_t ownVersion = awaitTask(b->run(std::move(own)));
    ASSERT_EQ(ownVersion, 3);
    // Its own commit is announced, but two earlier ones of another server are not yet.
    EXPECT_EQ(b->announcedVersion(), 3);
    EXPECT_EQ(b->announcedThrough(), 0);
    awaitTask(a.db.doc(QStringLiteral("items/4")).set({{"n", 4}}));

    auto catchUp = [](EmbeddedBackend& backend) {
        static_cast<postgres::PgDocumentStore&>(backend.documentStore()).catchUp(backend);
        return backend.announcedThrough();
    };
    EXPECT_EQ(awaitTask(b->run(std::move(catchUp))), 4);
    ASSERT_EQ(told.size(), 4u);
    const std::vector<std::int64_t> versions{told[0].version, told[1].version, told[2].version, told[3].version};
    EXPECT_EQ(versions, (std::vector<std::int64_t>{3, 1, 2, 4}));
    // While an observer is being told of a version, the claim must still lie below it. At the
    // telling of 2 it is exactly 1, so it moves on commit by commit, not only at the end of the
    // catch-up.
    for (const Told& t : told) EXPECT_LT(t.through, t.version) << "told of " << t.version;
    EXPECT_EQ(told[2].through, 1);
    EXPECT_EQ(b->announcedThrough(), 4);
}

// Five commits give the versions 1 to 5; keeping two must leave 4 and 5, the newest, and not just
// any two.
TEST_F(SharedStoreTest, onlyTheNewestChangesAreKeptForServersCatchingUp)
{
    Server& a = startServer();
    for (int i = 0; i < 5; ++i) awaitTask(a.db.doc(QStringLiteral("items/%1").arg(i)).set({{"n", i}}));
    a.backend->handOver([](EmbeddedBackend& backend) {
        static_cast<postgres::PgDocumentStore&>(backend.documentStore()).forgetOldChanges(2);
    });
    // Nothing is awaited from handOver, so the events are drained before the table is read.
    drainEvents();
    const auto versions = admin_->exec("SELECT version FROM document_changes ORDER BY version");
    ASSERT_EQ(versions.rows(), 2);
    EXPECT_EQ(versions.integer(0, 0), 4);
    EXPECT_EQ(versions.integer(1, 0), 5);
}

}  // namespace
