/*
 * Starts two server processes over one database and checks that they behave as one store,
 * whichever of them a client is connected to. Tests call startServers first, then signIn, then
 * client, because a connection needs a running server and, unless signed out, the user's ID token.
 * Changes go in through one server and are looked for through a listener on the other, or directly
 * in PostgreSQL with the fixture's own connection, which bypasses servers and rules. Listener
 * results arrive through the event loop, so the tests wait with runUntil for a state to be reached
 * and then assert on it.
 */
#include "tests/server/e2e/E2eFixture.h"

#include "platform/firestore/Transaction.h"
#include "platform/firestore/WriteBatch.h"
#include "tests/server/network/TestCertificates.h"

#include <functional>

namespace vrex::testing {
namespace {

using firestore::DocumentSnapshot;
using firestore::FieldValue;
using firestore::QuerySnapshot;
using firestore::Value;
using firestore::ValueMap;

// Keeps the snapshot's order, so comparing the result with a list checks the order of the
// documents as well as which ones are there.
QStringList idsOfSnapshot(const QuerySnapshot& snapshot)
{
    QStringList ids;
    for (const auto& document : snapshot.docs()) ids << document.id();
    return ids;
}

// Leaves adjustServers as the base has it, so these tests run once with the default options; the
// parameterised class below runs its test once per channel.
class MultiServerTest : public E2eTest {};

// Takes a 64-bit integer because the transaction reads the field back with getIf<std::int64_t>,
// and the final assertion compares with a Value of that same type.
ValueMap multiServerCount(std::int64_t count)
{
    return ValueMap{{"count", count}};
}

// `times` transactions one after another, each reading the count and writing it one higher.
QCoro::Task<> incrementInTransactions(firestore::Firestore db, QString path, int times, int* committed,
                                      std::vector<std::exception_ptr>* failures)
{
    // Captured by value in the lambda below, which may run again for a retried attempt.
    const firestore::DocumentReference ref = db.doc(path);
    // Named, not temporaries of the co_await expression, which this compiler mishandles.
    const std::function<QCoro::Task<void>(firestore::Transaction&)> raise =
        [ref](firestore::Transaction& tx) -> QCoro::Task<void> {
        // The read has to go through tx: that ties it to the commit, so a count changed in the
        // meantime makes the attempt fail instead of being overwritten.
        const DocumentSnapshot current = co_await tx.get(ref);
        const firestore::Value stored = current.get("count");
        // Null when the field is absent or no integer, which counts as 0: the first transaction on
        // a fresh profile therefore writes 1, the next one reads 1 and writes 2.
        const auto* count = stored.getIf<std::int64_t>();
        tx.set(ref, multiServerCount((count ? *count : 0) + 1), firestore::SetOptions::merge());
    };
    firestore::TransactionOptions options;
    // Two loops contend for one document, so an attempt can lose several times in a row; a
    // generous limit keeps most increments from ending as failures.
    options.maxAttempts = 50;
    for (int i = 0; i < times; ++i) {
        try {
            QCoro::Task<void> attempt = db.runTransaction<void>(raise, options);
            co_await std::move(attempt);
            // Reached after the commit was confirmed; a transaction that throws skips it, so a
            // round adds either to the count or to the failures.
            ++*committed;
        } catch (...) {
            // Kept rather than rethrown so that the loop goes on; the caller waits for successes
            // and failures together to reach the total.
            failures->push_back(std::current_exception());
        }
    }
}

// The same over plain WebSockets on loopback and over TLS, as a deployment runs it.
class MultiServerChannelTest : public E2eTest, public ::testing::WithParamInterface<bool> {
protected:
    // Called by SetUp before the server processes are made, the one moment when certificates can
    // still enter their options.
    void adjustServers(ServerProcessesOptions& options) override
    {
        if (GetParam()) serveOverTls(options);
    }
};

INSTANTIATE_TEST_SUITE_P(PlainAndTls, MultiServerChannelTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "tls" : "plain"; });

TEST_P(MultiServerChannelTest, aListenerThroughOneServerSeesWritesMadeThroughTheOther)
{
    startServers(2);
    // Makes sure the parameter took effect; otherwise the "tls" run could pass over a plain
    // channel.
    ASSERT_EQ(servers_->server(0).channelUrl().scheme(), GetParam() ? "wss" : "ws");
    const SignedInUser jana = signIn(0, QStringLiteral("jana"));
    E2eClient& atA = client(0, jana);
    E2eClient& atB = client(1, jana);
    const QString blocks = QStringLiteral("users/%1/blocks").arg(jana.uid);
    E2eRecorder<QuerySnapshot> listened(atA.db.collection(blocks).snapshots());
    E2eRecorder<DocumentSnapshot> profile(atA.db.doc(QStringLiteral("users/") + jana.uid).snapshots());
    // Both first snapshots must be in before anything is written: last() needs a non-empty vector,
    // and the empty list proves that the later blocks came as updates.
    ASSERT_TRUE(runUntil([&] { return !listened.events.empty() && !profile.events.empty(); }, 10000));
    EXPECT_TRUE(listened.last().empty());

    for (const char* id : {"b1", "b2", "b3"}) {
        awaitTask(atB.db.doc(blocks + QLatin1Char('/') + QLatin1String(id))
                      .set(ValueMap{{"createdAt", FieldValue::serverTimestamp()}}),
                  10000);
    }
    // Waits for the newest snapshot to hold three documents and not for a number of events, since
    // the writes may arrive in several snapshots or together.
    ASSERT_TRUE(runUntil([&] { return listened.last().size() == 3; }, 10000));
    EXPECT_EQ(idsOfSnapshot(listened.last()), (QStringList{"b1", "b2", "b3"}));
    awaitTask(atB.db.doc(blocks + QStringLiteral("/b2")).remove(), 10000);
    ASSERT_TRUE(runUntil([&] { return idsOfSnapshot(listened.last()) == QStringList{"b1", "b3"}; }, 10000));

    // A profile written through B, and the search keys a backend job adds to it, reach A's listener.
    awaitTask(atB.db.doc(QStringLiteral("users/") + jana.uid).set(ValueMap{{"displayName", "Jana Novak"}}), 10000);
    // The snapshot with the name alone may come first, so the wait is for the searchKeys list that
    // the job adds afterwards.
    ASSERT_TRUE(runUntil([&] { return profile.last().exists() && profile.last().get("searchKeys").toList(); }, 10000));
    EXPECT_EQ(profile.last().get("displayName"), Value("Jana Novak"));
    EXPECT_TRUE(listened.errors.empty());
    EXPECT_TRUE(profile.errors.empty());
}

TEST_F(MultiServerTest, theRulesRefuseAnotherUsersWritesAndReadsOverTheWireAndNothingIsWritten)
{
    startServers(2);
    const SignedInUser jana = signIn(0, QStringLiteral("jana"));
    const SignedInUser petr = signIn(1, QStringLiteral("petr"));
    E2eClient& janaAtA = client(0, jana);
    E2eClient& petrAtB = client(1, petr);
    E2eClient& nobodyAtA = client(0, std::nullopt);

    // Jana's own block goes through: the refusals below are the rules' and no fault of the path.
    const QString janaBlock = QStringLiteral("users/%1/blocks/%2").arg(jana.uid, petr.uid);
    awaitTask(janaAtA.db.doc(janaBlock).set(ValueMap{{"createdAt", FieldValue::serverTimestamp()}}), 10000);
    ASSERT_TRUE(storedDocument(janaBlock));
    // Taken after Jana's permitted write, so that the refused calls alone lie between these two
    // numbers and the comparison at the end.
    const std::int64_t versionBefore = lastCommitVersion();
    const std::int64_t documentsBefore = sqlCount("SELECT count(*) FROM documents");

    const QString janaProfile = QStringLiteral("users/") + jana.uid;
    const QString intruderBlock = QStringLiteral("users/%1/blocks/intruder").arg(jana.uid);
    const QString petrBlock = QStringLiteral("users/%1/blocks/%2").arg(petr.uid, jana.uid);
    const ValueMap block{{"createdAt", FieldValue::serverTimestamp()}};
    const ValueMap notJana{{"displayName", "Not Jana"}};
    // The calls are coroutines that use their lambda's captures after suspending, so the lambdas
    // sit in this array, which outlives each awaited call.
    const struct {
        const char* what;
        E2eClient* by;
        std::function<QCoro::Task<void>(firestore::Firestore&)> call;
    } refused[] = {
        {"a block in another user's list", &petrAtB,
         [&](firestore::Firestore& db) -> QCoro::Task<void> { co_await db.doc(intruderBlock).set(block); }},
        {"another user's profile", &petrAtB,
         [&](firestore::Firestore& db) -> QCoro::Task<void> { co_await db.doc(janaProfile).set(notJana); }},
        {"another user's block removed", &petrAtB,
         [&](firestore::Firestore& db) -> QCoro::Task<void> { co_await db.doc(janaBlock).remove(); }},
        {"a batch with one write of one's own and one of another user's", &petrAtB,
         [&](firestore::Firestore& db) -> QCoro::Task<void> {
             // The first write would be allowed alone; the batch must fail as a whole, which the
             // later check for petrBlock's absence confirms.
             firestore::WriteBatch batch = db.batch();
             batch.set(db.doc(petrBlock), block);
             batch.set(db.doc(intruderBlock), block);
             co_await batch.commit();
         }},
        {"a signed-out write", &nobodyAtA,
         [&](firestore::Firestore& db) -> QCoro::Task<void> { co_await db.doc(intruderBlock).set(block); }},
        {"another user's account record read", &petrAtB,
         [&](firestore::Firestore& db) -> QCoro::Task<void> {
             co_await db.doc(QStringLiteral("users/%1/private/account").arg(jana.uid)).get();
         }},
        {"another user's blocks listed", &petrAtB,
         [&](firestore::Firestore& db) -> QCoro::Task<void> {
             co_await db.collection(QStringLiteral("users/%1/blocks").arg(jana.uid)).get();
         }},
    };
    for (const auto& c : refused) {
        // Stays empty when the call succeeds, so a write or read let through fails the comparison
        // below.
        std::optional<firestore::ErrorCode> code;
        try {
            awaitTask(c.call(c.by->db), 10000);
        } catch (const firestore::FirestoreException& e) {
            code = e.code();
        }
        EXPECT_EQ(code, firestore::ErrorCode::PermissionDenied) << c.what;
    }

    // No commit happened: the counter stands, no document came or went, no job was recorded.
    EXPECT_EQ(lastCommitVersion(), versionBefore);
    EXPECT_EQ(sqlCount("SELECT count(*) FROM documents"), documentsBefore);
    EXPECT_FALSE(storedDocument(intruderBlock));
    EXPECT_FALSE(storedDocument(petrBlock));
    // Signing in makes no profile document, so its absence shows that Petr's write to it left
    // nothing.
    EXPECT_FALSE(storedDocument(janaProfile));
    EXPECT_TRUE(storedDocument(janaBlock));
    EXPECT_EQ(pendingJobs(), 0);
    // And the refused clients' connections serve on.
    EXPECT_TRUE(petrAtB.engine->isReady());
    // The very write that fell with the batch now succeeds alone, over the same connection.
    awaitTask(petrAtB.db.doc(petrBlock).set(block), 10000);
    EXPECT_TRUE(storedDocument(petrBlock));
}

TEST_F(MultiServerTest, transactionsThroughTwoServersOnOneDocumentLoseNoUpdate)
{
    startServers(2);
    const SignedInUser jana = signIn(0, QStringLiteral("jana"));
    E2eClient& atA = client(0, jana);
    E2eClient& atB = client(1, jana);
    const QString profile = QStringLiteral("users/") + jana.uid;

    // Both servers' clients read and raise the one count at the same time: each commit's read
    // must still hold when it commits, whichever server the other one went through.
    constexpr int kEach = 8;
    int committed = 0;
    std::vector<std::exception_ptr> failures;
    // The returned tasks are dropped on purpose: a QCoro task starts at once and runs on from the
    // event loop, so both loops are under way together while runUntil waits.
    incrementInTransactions(atA.db, profile, kEach, &committed, &failures);
    incrementInTransactions(atB.db, profile, kEach, &committed, &failures);
    // Each loop reports 8 outcomes, so 16 in all means both have finished.
    ASSERT_TRUE(runUntil([&] { return committed + int(failures.size()) == 2 * kEach; }, 20000));
    for (const auto& failure : failures) {
        try {
            std::rethrow_exception(failure);
        } catch (const firestore::FirestoreException& e) {
            // Running out of attempts under contention is acceptable; another error code is not.
            EXPECT_EQ(e.code(), firestore::ErrorCode::Aborted) << e.message().toStdString();
        }
    }
    const auto stored = storedDocument(profile);
    ASSERT_TRUE(stored);
    // With 14 commits and 2 aborts the count must be 14; two commits that had both read 5 and
    // written 6 would leave it lower.
    EXPECT_EQ(stored->value("count"), Value(std::int64_t(committed)));
    // One client can commit at most 8 times, so more than 8 proves that both servers took part.
    EXPECT_GT(committed, kEach);
}

}  // namespace
}  // namespace vrex::testing
