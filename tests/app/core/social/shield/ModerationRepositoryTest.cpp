// Blocks and reports against the embedded backend with the app's rules: two users signed in in
// turn, the reverse index and its refused write, who blocks whom, and the report batch with its
// rate-limit stamp.
#include "core/social/shield/ReportReason.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/app/core/social/shield/ShieldFixture.h"

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// The latest set a stream gave.
struct SetProbe {
    // Empty until the first event, which lets a test tell "nothing arrived yet" from "an empty set
    // arrived".
    std::optional<QSet<QString>> last;
    int errors = 0;
    StreamSubscription subscription;

    explicit SetProbe(const Stream<QSet<QString>>& stream)
    {
        // Both callbacks hold `this`, so a probe has to stay where it was built; a copy or a move
        // would leave them writing to the old object.
        subscription = stream.listen([this](const QSet<QString>& set) { last = set; },
                                     [this](std::exception_ptr) { ++errors; });
    }
};

class ModerationRepositoryTest : public ShieldTest {
protected:
    // Goes to the storage behind the engine instead of through a client query, so the rules on
    // reading do not apply. The documents are copied, and the result does not change with later
    // writes.
    std::vector<ValueMap> storedReports()
    {
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("reports");
        std::vector<ValueMap> reports;
        for (const auto& document : backend->firestoreEngine().backend()->documentsOf(query)) reports.push_back(*document.data);
        return reports;
    }
};

TEST_F(ModerationRepositoryTest, blockAndUnblockWriteBothDocumentsForEachUserInTurn)
{
    // Anna signs in first just to get a uid that Boris can block.
    const QString anna = signInAs(QStringLiteral("anna"));
    signOut();
    const QString boris = signInAs(QStringLiteral("boris"));
    const auto repo = repository();

    awaitTask(repo->block(boris, anna));
    settle();
    ASSERT_TRUE(exists(QStringLiteral("users/") + boris + QStringLiteral("/blocks/") + anna));
    // The index id is the blocked user, two underscores, then the blocker: Boris blocking Anna
    // gives "anna__boris" with their uids. The two directions are therefore separate documents and
    // can exist side by side.
    const auto index = stored(QStringLiteral("blockIndex/") + anna + QStringLiteral("__") + boris);
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(index->value(QStringLiteral("blocker")), Value(boris));
    EXPECT_EQ(index->value(QStringLiteral("blocked")), Value(anna));
    EXPECT_TRUE(index->value(QStringLiteral("createdAt")).is<firestore::Timestamp>());

    // Blocking again replaces the documents (plain sets).
    awaitTask(repo->block(boris, anna));
    settle();
    EXPECT_TRUE(exists(QStringLiteral("blockIndex/") + anna + QStringLiteral("__") + boris));

    // The other user, in turn, blocks back and then lifts it.
    signOut();
    // The token's "sub" has to lead back to the uid already held in `anna`; with another uid the
    // rules would refuse the writes to her list below.
    awaitTask(signIn().signInWithCredential(
        auth::GoogleAuthProvider::credential(providerToken({{"sub", "anna"}, {"email", "climberanna@example.com"}}))));
    awaitTask(repo->block(anna, boris));
    settle();
    EXPECT_TRUE(exists(QStringLiteral("blockIndex/") + boris + QStringLiteral("__") + anna));
    awaitTask(repo->unblock(anna, boris));
    settle();
    // Unblocking takes away both documents, the entry in the own list and the one in the index.
    EXPECT_FALSE(exists(QStringLiteral("users/") + anna + QStringLiteral("/blocks/") + boris));
    EXPECT_FALSE(exists(QStringLiteral("blockIndex/") + boris + QStringLiteral("__") + anna));
    // Boris's block of Anna stands.
    EXPECT_TRUE(exists(QStringLiteral("users/") + boris + QStringLiteral("/blocks/") + anna));

    signOut();
    // Boris has to be signed in again before he can lift his block, since a user may write just
    // their own list.
    signInAs(QStringLiteral("boris"));
    awaitTask(repo->unblock(boris, anna));
    settle();
    EXPECT_FALSE(exists(QStringLiteral("users/") + boris + QStringLiteral("/blocks/") + anna));
    EXPECT_FALSE(exists(QStringLiteral("blockIndex/") + anna + QStringLiteral("__") + boris));
}

TEST_F(ModerationRepositoryTest, aRefusedIndexWriteIsSwallowed)
{
    const QString me = signInAs(QStringLiteral("carla"));
    // Wraps the real engine, so writes it lets through land in the same backend that exists()
    // looks at.
    auto engine = std::make_shared<IndexRefusingEngine>(backend->firestoreEngine().shared_from_this());
    const ModerationRepository repo{firestore::Firestore(engine)};

    EXPECT_NO_THROW(awaitTask(repo.block(me, QStringLiteral("someone"))));
    settle();
    // The own list's entry is stored although the index write was refused, so the two cannot be
    // one atomic batch: the list is what counts, the index is extra.
    EXPECT_EQ(engine->refused, 1);
    EXPECT_TRUE(exists(QStringLiteral("users/") + me + QStringLiteral("/blocks/someone")));
    EXPECT_FALSE(exists(QStringLiteral("blockIndex/someone__") + me));

    EXPECT_NO_THROW(awaitTask(repo.unblock(me, QStringLiteral("someone"))));
    settle();
    // The count runs on from the block: one refusal there and one for the index removal here.
    EXPECT_EQ(engine->refused, 2);
    EXPECT_FALSE(exists(QStringLiteral("users/") + me + QStringLiteral("/blocks/someone")));
}

TEST_F(ModerationRepositoryTest, aRefusedBlockReachesTheCaller)
{
    const QString me = signInAs(QStringLiteral("dana"));
    const auto repo = repository();
    // Blocking oneself is refused by the rules; an id that is not one segment never leaves the client.
    EXPECT_THROW(awaitTask(repo->block(me, me)), firestore::FirestoreException);
    // The slash would turn the id into two path segments, and the path would no longer name a
    // document in the blocks list.
    EXPECT_THROW(awaitTask(repo->block(me, QStringLiteral("a/b"))), firestore::FirestoreException);
    EXPECT_THROW(awaitTask(repo->unblock(me, QString())), firestore::FirestoreException);
    // Another user's list cannot be written.
    EXPECT_THROW(awaitTask(repo->block(QStringLiteral("other"), me)), firestore::FirestoreException);
}

TEST_F(ModerationRepositoryTest, watchBlockedFollowsTheOwnList)
{
    const QString me = signInAs(QStringLiteral("eva"));
    const auto repo = repository();
    // Listening starts before the first block, so the first event must be the empty set and not an
    // event held back until there is something to show.
    SetProbe probe(repo->watchBlocked(me));
    settle();
    ASSERT_TRUE(probe.last.has_value());
    EXPECT_TRUE(probe.last->isEmpty());

    awaitTask(repo->block(me, QStringLiteral("x1")));
    awaitTask(repo->block(me, QStringLiteral("x2")));
    settle();
    // Each event carries the whole current set, not the change, so the probe can simply replace
    // what it had.
    EXPECT_EQ(*probe.last, (QSet<QString>{QStringLiteral("x1"), QStringLiteral("x2")}));
    awaitTask(repo->unblock(me, QStringLiteral("x1")));
    settle();
    EXPECT_EQ(*probe.last, QSet<QString>{QStringLiteral("x2")});
}

TEST_F(ModerationRepositoryTest, watchBlockedByReadsTheIndexAndSkipsEmptyBlockers)
{
    const QString me = signInAs(QStringLiteral("filip"));
    seed(QStringLiteral("blockIndex/") + me + QStringLiteral("__g1"),
         {{"blocker", "g1"}, {"blocked", me}, {"createdAt", now()}});
    // A blocker stored as a number is read as its text, which is why "42" is expected below.
    seed(QStringLiteral("blockIndex/") + me + QStringLiteral("__g2"), {{"blocker", 42}, {"blocked", me}});
    seed(QStringLiteral("blockIndex/") + me + QStringLiteral("__g3"), {{"blocker", ""}, {"blocked", me}});
    // A missing blocker is skipped just as the empty one above is.
    seed(QStringLiteral("blockIndex/") + me + QStringLiteral("__g4"), {{"blocked", me}});
    // An entry about another blocked user; it must not appear in this user's set.
    seed(QStringLiteral("blockIndex/other__g5"), {{"blocker", "g5"}, {"blocked", "other"}});

    SetProbe probe(repository()->watchBlockedBy(me));
    settle();
    ASSERT_TRUE(probe.last.has_value());
    EXPECT_EQ(*probe.last, (QSet<QString>{QStringLiteral("g1"), QStringLiteral("42")}));

    // Arrives after the first result, so it shows that the stream stays live. It has no createdAt,
    // which the reading does not need.
    seed(QStringLiteral("blockIndex/") + me + QStringLiteral("__g6"), {{"blocker", "g6"}, {"blocked", me}});
    settle();
    EXPECT_TRUE(probe.last->contains(QStringLiteral("g6")));
    // The odd entries are converted or skipped; none of them ends up as an error on the stream.
    EXPECT_EQ(probe.errors, 0);
}

TEST_F(ModerationRepositoryTest, reportWritesOneBatchWithTheStampAndMarksAfterTheCommit)
{
    const QString me = signInAs(QStringLiteral("gita"));
    const auto repo = repository();
    auto* engine = &backend->firestoreEngine();
    // Taken before the report starts, because it catches the next write. It keeps the commit open
    // long enough to look at the state before it.
    firestore::embedded::WriteHold hold = engine->holdNextWrite();

    // 19 + 3 + 600 = 622 characters, over the limit of 500, so the stored reason has to be a cut
    // one.
    const QString reason = composeReportReason(QStringLiteral("Spam or advertising"), QString(600, QLatin1Char('d')));
    bool done = false;
    std::exception_ptr failure;
    // The coroutine uses its captures through the lambda object, so the lambda needs a name that
    // outlives the run; called as a temporary, it would leave them dangling after the first
    // suspension.
    auto run = [&]() -> QCoro::Task<> {
        try {
            co_await repo->report(reason, me, ReportTarget::route, QStringLiteral("walls/w1/routes/r1"));
        } catch (...) {
            failure = std::current_exception();
        }
        // Set after a failure as well, so the wait below ends and the exception is reported by its
        // own check.
        done = true;
    };
    auto task = run();
    settle();
    // Without this check the next ones would prove nothing, as the report might not have reached
    // its write yet.
    ASSERT_TRUE(hold.isHolding());
    // Not yet committed: not yet performed.
    EXPECT_EQ(RateLimits::remaining(RateLimitedAction::report), 0ms);
    EXPECT_FALSE(done);
    hold.release();
    ASSERT_TRUE(runUntil([&] { return done; }));
    ASSERT_FALSE(failure);
    // The local limit starts at the commit. The check asks for more than 29 s, leaving a little
    // room for time that has passed since.
    EXPECT_GT(RateLimits::remaining(RateLimitedAction::report), 29s);

    // Reports are not readable by clients: look at what the server stores.
    const auto reports = storedReports();
    ASSERT_EQ(reports.size(), 1u);
    const ValueMap& fields = reports.front();
    // Exactly the five fields checked below, so an extra field added to the report fails here.
    EXPECT_EQ(fields.size(), 5);
    EXPECT_EQ(fields.value(QStringLiteral("reporterUid")), Value(me));
    EXPECT_EQ(fields.value(QStringLiteral("targetType")), Value(QStringLiteral("route")));
    EXPECT_EQ(fields.value(QStringLiteral("targetPath")), Value(QStringLiteral("walls/w1/routes/r1")));
    EXPECT_EQ(fields.value(QStringLiteral("reason")), Value(storedReportReason(reason)));
    EXPECT_EQ(fields.value(QStringLiteral("reason")).getIf<QString>()->size(), 500);
    EXPECT_TRUE(fields.value(QStringLiteral("createdAt")).is<firestore::Timestamp>());
    // The stamp lies under the reporter's uid, with one field named after the action.
    const auto stamp = stored(QStringLiteral("rateLimits/") + me);
    ASSERT_TRUE(stamp.has_value());
    EXPECT_TRUE(stamp->value(QStringLiteral("report")).is<firestore::Timestamp>());
}

TEST_F(ModerationRepositoryTest, aFailedCommitWritesAndMarksNothing)
{
    const QString me = signInAs(QStringLiteral("hana"));
    backend->firestoreEngine().failNextWrite(firestore::ErrorCode::Unavailable);
    EXPECT_THROW(awaitTask(repository()->report(QStringLiteral("Other"), me, ReportTarget::user,
                                                QStringLiteral("users/x"))),
                 firestore::FirestoreException);
    settle();
    // The local mark follows the commit, so a failed report does not make the user wait before
    // trying again.
    EXPECT_EQ(RateLimits::remaining(RateLimitedAction::report), 0ms);
    EXPECT_TRUE(storedReports().empty());
    EXPECT_FALSE(exists(QStringLiteral("rateLimits/") + me));

    // Reporting on somebody else's behalf is refused as a whole: no stamp either.
    EXPECT_THROW(awaitTask(repository()->report(QStringLiteral("Other"), QStringLiteral("someoneElse"),
                                                ReportTarget::user, QStringLiteral("users/x"))),
                 firestore::FirestoreException);
    // The uid given is not the signed-in user's, and the rules then turn down the batch with
    // everything in it.
    EXPECT_TRUE(storedReports().empty());
}

TEST_F(ModerationRepositoryTest, theSamePathReportedTwiceGivesTwoReports)
{
    const QString me = signInAs(QStringLiteral("ivan"));
    awaitTask(repository()->report(QStringLiteral("Other"), me, ReportTarget::wall, QStringLiteral("walls/w1")));
    // Moves past the wait that the first report started, so the second is not held up by the rate
    // limit.
    clock.advance(31s);
    awaitTask(repository()->report(QStringLiteral("Other"), me, ReportTarget::wall, QStringLiteral("walls/w1")));
    settle();
    // Two documents for one path: the report's id is not made from its target, and a repeat does
    // not overwrite the first.
    EXPECT_EQ(storedReports().size(), 2u);
}

}  // namespace
}  // namespace vrex::testing
