// Point reads a server answers from the documents it holds, through network clients on servers
// over the test process's private PostgreSQL: every read sees the commits answered before it was
// sent, on this server or (when the client says it knows of them) another; a read that began
// before a commit never puts the old document back; the rules decide every held answer, and a
// rule that reads another document sends the read to the store.
#include "platform/backend/rules/Conditions.h"
#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/firestore/postgres/SharedDocuments.h"
#include "platform/firestore/wire/WireCodec.h"
#include "platform/postgres/PgConnection.h"
#include "platform/postgres/PgSchema.h"
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/platform/firestore/HeldReadStores.h"
#include "tests/server/session/RawChannel.h"
#include "tests/server/session/WireHarness.h"
#include "tests/support/DocumentDatabase.h"
#include "tests/support/StartedTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vrex::server::testing {
namespace {

using firestore::DocumentSnapshot;
using firestore::ErrorCode;
using firestore::GetOptions;
using firestore::Source;
using firestore::Value;
using firestore::ValueMap;
using firestore::Write;
using firestore::testing::codeOf;
using vrex::testing::awaitTask;
using vrex::testing::runUntil;
using vrex::testing::StartedTask;
namespace conditions = backend::rules::conditions;

const GetOptions kFromServer{Source::Server};

// Walls anyone reads; private documents only their user; a secret whoever holds a grant (a rule
// that reads another document).
backend::rules::RuleTable heldReadRules()
{
    backend::rules::RuleTable rules;
    rules.match(QStringLiteral("walls/{id}")).read(conditions::anyone()).write(conditions::signedIn());
    rules.match(QStringLiteral("scores/{id}")).read(conditions::signedIn()).write(conditions::signedIn());
    rules.match(QStringLiteral("private/{uid}")).read(conditions::isUser(QStringLiteral("uid"))).write(conditions::isUser(QStringLiteral("uid")));
    rules.match(QStringLiteral("grants/{uid}")).read(conditions::anyone()).write(conditions::signedIn());
    rules.match(QStringLiteral("secrets/{id}"))
        .get([](const backend::rules::Request& request) {
            return request.signedIn() && request.documents &&
                   request.documents->before(QStringLiteral("grants/") + *request.uid) != nullptr;
        })
        .write(conditions::signedIn());
    return rules;
}

struct HeldServer {
    std::shared_ptr<firestore::embedded::EmbeddedBackend> backend;
    std::unique_ptr<firestore::postgres::SharedDocumentFeed> feed;
    std::unique_ptr<WireServer> wire;
};

// Holds the database thread of a backend in a job until let go (or a minute has passed, so that a
// test that fails does not hang): what its feed hears waits behind it.
class DatabaseThreadHold {
public:
    explicit DatabaseThreadHold(firestore::embedded::EmbeddedBackend& backend)
    {
        backend.handOver([state = state_](firestore::embedded::EmbeddedBackend&) {
            std::unique_lock lock(state->mutex);
            state->holding = true;
            state->open.wait_for(lock, std::chrono::minutes(1), [&] { return state->released; });
        });
        EXPECT_TRUE(runUntil([this] {
            const std::lock_guard lock(state_->mutex);
            return state_->holding;
        }));
    }
    ~DatabaseThreadHold() { release(); }
    void release()
    {
        {
            const std::lock_guard lock(state_->mutex);
            state_->released = true;
        }
        state_->open.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable open;
        bool holding = false;
        bool released = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class HeldReadsTest : public vrex::testing::DocumentDatabaseTest {
protected:
    void TearDown() override
    {
        servers_.clear();
        DocumentDatabaseTest::TearDown();
    }

    // A server that holds documents once its feed has caught up.
    HeldServer& startServer()
    {
        auto server = std::make_unique<HeldServer>();
        server->backend = firestore::postgres::openSharedBackend(database_, heldReadRules(), {}, 4);
        server->feed = std::make_unique<firestore::postgres::SharedDocumentFeed>(server->backend, database_,
                                                                                  std::chrono::milliseconds(200));
        server->wire = std::make_unique<WireServer>(server->backend);
        EXPECT_TRUE(runUntil([&] { return server->backend->heldDocuments().isOpen(); }, 20000));
        servers_.push_back(std::move(server));
        return *servers_.back();
    }

    std::vector<std::unique_ptr<HeldServer>> servers_;
};

// The channel by hand, for what a network client decides itself: the version it says it knows of.
struct HeldRawClient {
    explicit HeldRawClient(const QUrl& url, const QString& uid) : channel(url) { EXPECT_TRUE(channel.hello(testTokenFor(uid))); }

    // The commit's version.
    std::int64_t commit(const std::vector<Write>& writes)
    {
        const QCborMap answer = channel.request(nextId++, wire::op::commit,
                                                QCborMap{{wire::key::writes, wire::encodeWrites(writes)},
                                                         {wire::key::writeId, QStringLiteral("w%1").arg(nextId)}});
        EXPECT_TRUE(answer.contains(wire::key::ok)) << answer.toCborValue().toDiagnosticNotation().toStdString();
        return answer.value(wire::key::ok).toMap().value(QStringLiteral("version")).toInteger();
    }

    // The field `n` of the document read, knowing of commits up to `atLeast`.
    QCborValue readN(const QString& path, std::int64_t atLeast)
    {
        const QCborMap answer =
            channel.request(nextId++, wire::op::get, QCborMap{{wire::key::path, path}, {wire::key::atLeast, qint64(atLeast)}});
        EXPECT_TRUE(answer.contains(wire::key::ok)) << answer.toCborValue().toDiagnosticNotation().toStdString();
        return answer.value(wire::key::ok).toMap().value(QStringLiteral("data")).toMap().value(QStringLiteral("n"));
    }

    RawChannel channel;
    std::int64_t nextId = 1;
};

TEST_F(HeldReadsTest, everyReadSeesTheCommitsAnsweredBeforeItAndTheReadsBetweenAreHeld)
{
    HeldServer& server = startServer();
    WireClient alice = connectWireClient(server.wire->url(), QStringLiteral("alice"));
    WireClient bob = connectWireClient(server.wire->url(), QStringLiteral("bob"));
    const std::uint64_t heldBefore = server.backend->heldAnswers();
    constexpr int kRounds = 120;
    for (int i = 1; i <= kRounds; ++i) {
        SCOPED_TRACE(i);
        // One client's commit answered, then reads of it by both, again and again; then the other way.
        awaitTask(alice.db.doc("scores/alice").set(ValueMap{{"n", i}}));
        EXPECT_EQ(awaitTask(bob.db.doc("scores/alice").get(kFromServer)).get("n"), Value(i));
        EXPECT_EQ(awaitTask(bob.db.doc("scores/alice").get(kFromServer)).get("n"), Value(i));
        EXPECT_EQ(awaitTask(alice.db.doc("scores/alice").get(kFromServer)).get("n"), Value(i));
        awaitTask(bob.db.doc("scores/bob").set(ValueMap{{"n", i}}));
        EXPECT_EQ(awaitTask(alice.db.doc("scores/bob").get(kFromServer)).get("n"), Value(i));
        EXPECT_EQ(awaitTask(bob.db.doc("scores/bob").get(kFromServer)).get("n"), Value(i));
        EXPECT_EQ(awaitTask(alice.db.doc("scores/alice").get(kFromServer)).get("n"), Value(i));
        if (HasFailure()) break;
    }
    // The first read after each commit goes to the store; the ones after it need not.
    EXPECT_GE(server.backend->heldAnswers() - heldBefore, static_cast<std::uint64_t>(3 * kRounds));
}

TEST_F(HeldReadsTest, aReadThatKnowsOfACommitThisServerHasNotHeardIsReadFromTheStore)
{
    HeldServer& first = startServer();
    HeldServer& second = startServer();
    HeldRawClient onFirst(first.wire->url(), QStringLiteral("alice"));
    HeldRawClient onSecond(second.wire->url(), QStringLiteral("alice"));
    const std::int64_t written = onFirst.commit({Write::set(QStringLiteral("walls/north"), ValueMap{{"n", 1}})});
    ASSERT_GT(written, 0);
    EXPECT_EQ(onSecond.readN(QStringLiteral("walls/north"), written), QCborValue(1));
    // Once the second server has heard the commit, it answers from what it holds.
    ASSERT_TRUE(runUntil([&] { return second.backend->announcedThrough() >= written; }, 20000));
    EXPECT_EQ(onSecond.readN(QStringLiteral("walls/north"), written), QCborValue(1));
    const std::uint64_t heldBefore = second.backend->heldAnswers();
    EXPECT_EQ(onSecond.readN(QStringLiteral("walls/north"), written), QCborValue(1));
    ASSERT_EQ(second.backend->heldAnswers(), heldBefore + 1);

    // The second server hears nothing more for now; the first one commits and answers.
    DatabaseThreadHold deaf(*second.backend);
    const std::int64_t changed = onFirst.commit({Write::set(QStringLiteral("walls/north"), ValueMap{{"n", 2}})});
    ASSERT_GT(changed, written);
    // A read that knows only of the older commit may be answered what the second server holds...
    EXPECT_EQ(onSecond.readN(QStringLiteral("walls/north"), written), QCborValue(1));
    EXPECT_EQ(second.backend->heldAnswers(), heldBefore + 2);
    // ...but the client that knows of the new one reads it on the second server all the same.
    EXPECT_EQ(onSecond.readN(QStringLiteral("walls/north"), changed), QCborValue(2));
    EXPECT_EQ(second.backend->heldAnswers(), heldBefore + 2);

    deaf.release();
    ASSERT_TRUE(runUntil([&] { return second.backend->announcedThrough() >= changed; }, 20000));
    EXPECT_EQ(onSecond.readN(QStringLiteral("walls/north"), 0), QCborValue(2));
    EXPECT_EQ(onSecond.readN(QStringLiteral("walls/north"), 0), QCborValue(2));
}

TEST_F(HeldReadsTest, aServersOwnLaterCommitDoesNotStandForAnEarlierOneItHasNotHeard)
{
    HeldServer& first = startServer();
    // A second server that hears no other server's commits (no feed), holding documents all the same.
    HeldServer second;
    second.backend = firestore::postgres::openSharedBackend(database_, heldReadRules(), {}, 2);
    second.backend->heldDocuments().open();
    second.wire = std::make_unique<WireServer>(second.backend);
    HeldRawClient onFirst(first.wire->url(), QStringLiteral("alice"));
    HeldRawClient onSecond(second.wire->url(), QStringLiteral("alice"));
    const std::int64_t written = onFirst.commit({Write::set(QStringLiteral("walls/north"), ValueMap{{"n", 1}})});
    ASSERT_EQ(second.backend->announcedThrough(), written - 1);
    EXPECT_EQ(onSecond.readN(QStringLiteral("walls/north"), 0), QCborValue(1));
    EXPECT_EQ(onSecond.readN(QStringLiteral("walls/north"), 0), QCborValue(1));

    const std::int64_t changed = onFirst.commit({Write::set(QStringLiteral("walls/north"), ValueMap{{"n", 2}})});
    // The second server's own commit comes after both; the first one's it never heard.
    const std::int64_t own = onSecond.commit({Write::set(QStringLiteral("walls/south"), ValueMap{{"n", 3}})});
    ASSERT_GT(own, changed);
    EXPECT_EQ(second.backend->announcedVersion(), own);
    EXPECT_LT(second.backend->announcedThrough(), changed);
    EXPECT_EQ(onSecond.readN(QStringLiteral("walls/north"), changed), QCborValue(2));
    EXPECT_EQ(onSecond.readN(QStringLiteral("walls/north"), own), QCborValue(2));
    second.wire.reset();
}

TEST_F(HeldReadsTest, aReadBegunBeforeACommitDoesNotPutTheOldDocumentBack)
{
    HeldServer& server = startServer();
    const auto stores = std::make_shared<firestore::testing::HeldReadStores>(server.backend->readStores());
    server.backend->setReadStores(stores);
    WireClient alice = connectWireClient(server.wire->url(), QStringLiteral("alice"));
    WireClient bob = connectWireClient(server.wire->url(), QStringLiteral("bob"));
    awaitTask(alice.db.doc("walls/north").set(ValueMap{{"n", 1}}));

    // Bob's read finds the document before Alice's commit and arrives after its answer.
    stores->hold();
    const StartedTask<DocumentSnapshot> early(bob.db.doc("walls/north").get(kFromServer));
    ASSERT_TRUE(runUntil([&] { return stores->heldCount() == 1; }));
    awaitTask(alice.db.doc("walls/north").set(ValueMap{{"n", 2}}));
    stores->letGo();
    ASSERT_TRUE(early.finish());
    ASSERT_FALSE(early.failed());
    EXPECT_EQ(early.value().get("n"), Value(1));

    // Every read sent after the commit's answer sees it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(awaitTask(bob.db.doc("walls/north").get(kFromServer)).get("n"), Value(2));
        EXPECT_EQ(awaitTask(alice.db.doc("walls/north").get(kFromServer)).get("n"), Value(2));
    }
}

TEST_F(HeldReadsTest, anotherUserIsRefusedADocumentTheServerHolds)
{
    HeldServer& server = startServer();
    WireClient alice = connectWireClient(server.wire->url(), QStringLiteral("alice"));
    WireClient bob = connectWireClient(server.wire->url(), QStringLiteral("bob"));
    WireClient nobody = connectWireClient(server.wire->url(), std::nullopt);
    awaitTask(alice.db.doc("private/alice").set(ValueMap{{"n", 7}}));
    EXPECT_EQ(awaitTask(alice.db.doc("private/alice").get(kFromServer)).get("n"), Value(7));
    const std::uint64_t heldBefore = server.backend->heldAnswers();
    EXPECT_EQ(awaitTask(alice.db.doc("private/alice").get(kFromServer)).get("n"), Value(7));
    ASSERT_EQ(server.backend->heldAnswers(), heldBefore + 1) << "the document is held";

    EXPECT_EQ(codeOf([&] { awaitTask(bob.db.doc("private/alice").get(kFromServer)); }), ErrorCode::PermissionDenied);
    EXPECT_EQ(codeOf([&] { awaitTask(nobody.db.doc("private/alice").get(kFromServer)); }), ErrorCode::PermissionDenied);
    EXPECT_EQ(server.backend->heldAnswers(), heldBefore + 3) << "refused from what the server holds";
    // A missing document held is refused alike.
    EXPECT_FALSE(awaitTask(bob.db.doc("private/bob").get(kFromServer)).exists());
    EXPECT_EQ(codeOf([&] { awaitTask(alice.db.doc("private/bob").get(kFromServer)); }), ErrorCode::PermissionDenied);
    EXPECT_FALSE(awaitTask(bob.db.doc("private/bob").get(kFromServer)).exists());
}

TEST_F(HeldReadsTest, aReadWhoseRuleReadsAnotherDocumentIsAnsweredFromTheStore)
{
    HeldServer& server = startServer();
    WireClient alice = connectWireClient(server.wire->url(), QStringLiteral("alice"));
    awaitTask(alice.db.doc("grants/alice").set(ValueMap{{"granted", true}}));
    awaitTask(alice.db.doc("secrets/s1").set(ValueMap{{"n", 1234}}));
    const std::uint64_t heldBefore = server.backend->heldAnswers();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(awaitTask(alice.db.doc("secrets/s1").get(kFromServer)).get("n"), Value(1234));
    EXPECT_EQ(server.backend->heldAnswers(), heldBefore);
    // The grant goes; the secret did not change, and is refused at once.
    awaitTask(alice.db.doc("grants/alice").remove());
    EXPECT_EQ(codeOf([&] { awaitTask(alice.db.doc("secrets/s1").get(kFromServer)); }), ErrorCode::PermissionDenied);
}

TEST_F(HeldReadsTest, whileTheFeedCannotHearTheOtherServersNothingIsHeld)
{
    HeldServer& server = startServer();
    WireClient alice = connectWireClient(server.wire->url(), QStringLiteral("alice"));
    awaitTask(alice.db.doc("walls/north").set(ValueMap{{"n", 1}}));
    EXPECT_EQ(awaitTask(alice.db.doc("walls/north").get(kFromServer)).get("n"), Value(1));
    ASSERT_EQ(server.backend->heldDocuments().size(), 1u);

    pg_->stop();
    ASSERT_TRUE(runUntil([&] { return !server.backend->heldDocuments().isOpen(); }, 20000));
    EXPECT_EQ(server.backend->heldDocuments().size(), 0u);
    // The document is not answered from memory while the database is away.
    EXPECT_EQ(codeOf([&] { awaitTask(alice.db.doc("walls/north").get(kFromServer), 20000); }), ErrorCode::Unavailable);

    pg_->start();
    ASSERT_TRUE(runUntil([&] { return server.backend->heldDocuments().isOpen(); }, 20000));
    EXPECT_EQ(awaitTask(alice.db.doc("walls/north").get(kFromServer), 20000).get("n"), Value(1));
    const std::uint64_t heldBefore = server.backend->heldAnswers();
    EXPECT_EQ(awaitTask(alice.db.doc("walls/north").get(kFromServer)).get("n"), Value(1));
    EXPECT_EQ(server.backend->heldAnswers(), heldBefore + 1);
}

}  // namespace
}  // namespace vrex::server::testing
