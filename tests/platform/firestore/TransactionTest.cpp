// Transactions: consistent reads, retries on conflict, clean failures.
#include "tests/platform/firestore/FirestoreFixture.h"

using namespace vrex::firestore;
using namespace vrex::firestore::testing;

namespace {

using TransactionTest = FirestoreTest;

TEST_F(TransactionTest, readModifyWriteCommitsAtomically)
{
    // The vote lies beneath the poll, and the two are written together: a vote without its count,
    // or a count without its vote, must not appear.
    const auto poll = db().doc(QStringLiteral("polls/p1"));
    const auto vote = db().doc(QStringLiteral("polls/p1/votes/u1"));
    awaitTask(poll.set({{"votes", 0}}));
    const int result = awaitTask(db().runTransaction<int>([&](Transaction& tx) -> QCoro::Task<int> {
        // Both reads come before the first write, because a transaction refuses a read after a
        // write.
        const DocumentSnapshot existing = co_await tx.get(vote);
        const DocumentSnapshot current = co_await tx.get(poll);
        if (existing.exists()) throw std::runtime_error("already voted");
        // getIf gives a pointer that is null for another type; the poll was stored with the
        // integer 0, so it can be followed here. The sum 0 + 1 is both written and returned to the
        // caller.
        const int votes = static_cast<int>(*current.get("votes").getIf<std::int64_t>()) + 1;
        tx.set(vote, {{"option", 2}});
        tx.update(poll, ValueMap{{"votes", votes}});
        co_return votes;
    }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(stored(poll.path())->value(QStringLiteral("votes")), Value(1));
    EXPECT_TRUE(stored(vote.path()));
}

TEST_F(TransactionTest, aConflictingWriteMakesTheBodyRunAgainOnFreshData)
{
    const auto counter = db().doc(QStringLiteral("counters/c"));
    awaitTask(counter.set({{"n", 1}}));
    // A second client, so its write is not part of the transaction and can collide with it.
    Client other = client(std::nullopt);
    // Lives outside the body, because every attempt runs the body again from its start.
    int attempts = 0;
    awaitTask(db().runTransaction<void>([&](Transaction& tx) -> QCoro::Task<void> {
        ++attempts;
        const DocumentSnapshot snapshot = co_await tx.get(counter);
        // Only the first attempt is disturbed, so the second can commit.
        if (attempts == 1) {
            // Another device changes the document between this read and the commit. (The data is
            // built outside co_await: g++ 12 cannot compile braced lists in its operand.)
            const ValueMap changed{{"n", 10}};
            co_await other.db.doc(counter.path()).set(changed);
        }
        tx.set(counter, {{"n", *snapshot.get("n").getIf<std::int64_t>() + 1}});
    }));
    EXPECT_EQ(attempts, 2);
    // The first attempt read 1 and would have stored 2; the second read 10 and stores 11. A 2 here
    // would mean that the other client's write was lost.
    EXPECT_EQ(stored(counter.path())->value(QStringLiteral("n")), Value(11));
}

TEST_F(TransactionTest, endlessConflictsFailAbortedAfterTheLastAttempt)
{
    const auto counter = db().doc(QStringLiteral("counters/c"));
    awaitTask(counter.set({{"n", 0}}));
    Client other = client(std::nullopt);
    int attempts = 0;
    const ErrorCode code = codeOf([&] {
        awaitTask(db().runTransaction<void>(
            [&](Transaction& tx) -> QCoro::Task<void> {
                // Every attempt spoils its own read: the document changes after tx.get and before
                // the commit, so no attempt can succeed.
                ++attempts;
                co_await tx.get(counter);
                // The value tells the attempts apart: 100, 200, then 300.
                const ValueMap changed{{"n", attempts * 100}};
                co_await other.db.doc(counter.path()).set(changed);
                tx.set(counter, {{"n", -1}});
            },
            TransactionOptions{3}));
    });
    EXPECT_EQ(code, ErrorCode::Aborted);
    EXPECT_EQ(attempts, 3);
    // The third attempt's outside write stands, and the transaction's own -1 was never stored.
    EXPECT_EQ(stored(counter.path())->value(QStringLiteral("n")), Value(300));
}

TEST_F(TransactionTest, failuresLeaveNothingWritten)
{
    // No case may create either document, so one pair of checks after the third case covers the
    // first three.
    const auto a = db().doc(QStringLiteral("items/a"));
    const auto b = db().doc(QStringLiteral("items/b"));

    // The body throws: its writes are dropped and the error reaches the caller unchanged.
    EXPECT_THROW(awaitTask(db().runTransaction<void>([&](Transaction& tx) -> QCoro::Task<void> {
                     co_await tx.get(a);
                     tx.set(a, {{"x", 1}});
                     // Not a Firestore error, so the test looks for the exception type itself
                     // instead of an ErrorCode.
                     throw std::logic_error("changed my mind");
                 })),
                 std::logic_error);

    // A read after a write is refused.
    EXPECT_EQ(codeOf([&] {
                  awaitTask(db().runTransaction<void>([&](Transaction& tx) -> QCoro::Task<void> {
                      tx.set(a, {{"x", 1}});
                      // Refused although b is not the document that was written: what counts is
                      // that any write came first.
                      co_await tx.get(b);
                  }));
              }),
              ErrorCode::InvalidArgument);

    // An update of a missing document fails the commit, and the set beside it is not stored.
    EXPECT_EQ(codeOf([&] {
                  awaitTask(db().runTransaction<void>([&](Transaction& tx) -> QCoro::Task<void> {
                      co_await tx.get(a);
                      tx.set(a, {{"x", 1}});
                      // The body has not read b, so nothing fails until the commit finds it
                      // missing.
                      tx.update(b, ValueMap{{"x", 2}});
                  }));
              }),
              ErrorCode::NotFound);
    EXPECT_FALSE(stored(a.path()));
    EXPECT_FALSE(stored(b.path()));

    // Offline a transaction cannot reach the server.
    awaitTask(db().disableNetwork());
    EXPECT_EQ(codeOf([&] {
                  awaitTask(db().runTransaction<void>([&](Transaction& tx) -> QCoro::Task<void> {
                      co_await tx.get(a);
                  }));
              }),
              ErrorCode::Unavailable);
}

TEST_F(TransactionTest, transactionReadsIgnorePendingLocalWrites)
{
    VREX_EMBEDDED_ONLY("holds a write");
    const auto doc = db().doc(QStringLiteral("items/a"));
    awaitTask(doc.set({{"v", 1}}));
    // Taken before the second set, so that this write stays pending while the transaction runs.
    WriteHold hold = engine().holdNextWrite();
    // Not awaited yet: it cannot finish before the hold is released.
    auto pending = doc.set({{"v", 2}});
    // An ordinary read includes the client's own pending write, unlike the transaction's read
    // below.
    EXPECT_EQ(awaitTask(doc.get()).get("v"), Value(2));
    const Value seen = awaitTask(db().runTransaction<Value>([&](Transaction& tx) -> QCoro::Task<Value> {
        const DocumentSnapshot snapshot = co_await tx.get(doc);
        co_return snapshot.get("v");
    }));
    EXPECT_EQ(seen, Value(1));
    // Must come before the wait on the next line, which would otherwise never end.
    hold.release();
    awaitTask(std::move(pending));
}

}  // namespace
