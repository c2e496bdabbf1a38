#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/server/session/WireHarness.h"

#include <gtest/gtest.h>

namespace vrex::server::testing {
namespace {

using firestore::DocumentChange;
using firestore::DocumentSnapshot;
using firestore::ErrorCode;
using firestore::FieldValue;
using firestore::QuerySnapshot;
using firestore::ValueMap;
using firestore::testing::codeOf;
using firestore::testing::idsOf;
using firestore::testing::Recorder;
using vrex::testing::awaitTask;
using vrex::testing::runUntil;

class SessionTest : public WireTest {};

TEST_F(SessionTest, oneClientsWritesReachTheOtherClientsListeners)
{
    WireClient alice = client(QStringLiteral("alice"));
    WireClient bob = client(QStringLiteral("bob"));
    Recorder<QuerySnapshot> walls(bob.db.collection("walls").orderBy("n").snapshots());
    Recorder<DocumentSnapshot> w1(bob.db.doc("walls/w1").snapshots());
    ASSERT_TRUE(walls.waitFor(1));
    ASSERT_TRUE(w1.waitFor(1));
    EXPECT_TRUE(walls.last().empty());
    EXPECT_FALSE(w1.last().exists());

    awaitTask(alice.db.doc("walls/w1").set(ValueMap{{"n", 1}, {"name", "Left"}}));
    awaitTask(alice.db.doc("walls/w2").set(ValueMap{{"n", 2}, {"name", "Right"}}));
    ASSERT_TRUE(walls.waitFor(3));
    EXPECT_EQ(idsOf(walls.last()), (QStringList{"w1", "w2"}));
    ASSERT_TRUE(w1.waitFor(2));
    EXPECT_EQ(w1.last().data(), (ValueMap{{"n", 1}, {"name", "Left"}}));

    // A change that moves w1 behind w2 arrives as one modification with both positions.
    awaitTask(alice.db.doc("walls/w1").update(ValueMap{{"n", 3}}));
    ASSERT_TRUE(runUntil([&] { return idsOf(walls.last()) == QStringList{"w2", "w1"}; }));
    const auto& moved = walls.last().docChanges();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].type(), DocumentChange::Type::Modified);
    EXPECT_EQ(moved[0].oldIndex(), 0);
    EXPECT_EQ(moved[0].newIndex(), 1);
    EXPECT_EQ(moved[0].doc().get("n"), firestore::Value(3));

    awaitTask(alice.db.doc("walls/w2").remove());
    ASSERT_TRUE(runUntil([&] { return walls.last().size() == 1; }));
    ASSERT_EQ(walls.last().docChanges().size(), 1u);
    EXPECT_EQ(walls.last().docChanges()[0].type(), DocumentChange::Type::Removed);
    EXPECT_EQ(walls.last().docChanges()[0].doc().id(), QStringLiteral("w2"));

    // Reads, counts and a transaction go the same way.
    EXPECT_EQ(awaitTask(bob.db.doc("walls/w1").get()).get("name"), firestore::Value("Left"));
    EXPECT_EQ(awaitTask(bob.db.collection("walls").count().get()).count(), 1);
    const auto wallRef = bob.db.doc("walls/w1");
    awaitTask(bob.db.runTransaction<void>([&](firestore::Transaction& tx) -> QCoro::Task<void> {
        const DocumentSnapshot wall = co_await tx.get(wallRef);
        tx.update(wallRef, ValueMap{{"n", *wall.get("n").getIf<std::int64_t>() + 1}});
    }));
    EXPECT_EQ((*stored("walls/w1"))["n"], firestore::Value(4));
    EXPECT_TRUE(walls.errors.empty());
}

backend::rules::RuleTable sessionOwnProfileRules()
{
    backend::rules::RuleTable rules;
    rules.match("users/{uid}")
        .read([](const backend::rules::Request& r) { return r.signedIn(); })
        .write([](const backend::rules::Request& r) { return r.uid == r.param("uid"); });
    return rules;
}

class SessionRulesTest : public WireTest {
protected:
    SessionRulesTest() : WireTest(sessionOwnProfileRules()) {}
};

TEST_F(SessionRulesTest, theRulesRefuseAnotherUserOverTheWireAndNothingIsWritten)
{
    WireClient alice = client(QStringLiteral("alice"));
    WireClient mallory = client(QStringLiteral("mallory"));
    awaitTask(alice.db.doc("users/alice").set(ValueMap{{"name", "Alice"}}));

    EXPECT_EQ(codeOf([&] { awaitTask(mallory.db.doc("users/alice").set(ValueMap{{"name", "Mallory"}})); }),
              ErrorCode::PermissionDenied);
    // A batch with one refused write writes nothing of it.
    auto batch = mallory.db.batch();
    batch.set(mallory.db.doc("users/mallory"), ValueMap{{"name", "M"}});
    batch.update(mallory.db.doc("users/alice"), ValueMap{{"admin", true}});
    EXPECT_EQ(codeOf([&] { awaitTask(batch.commit()); }), ErrorCode::PermissionDenied);
    EXPECT_EQ(stored("users/alice"), (ValueMap{{"name", "Alice"}}));
    EXPECT_FALSE(stored("users/mallory").has_value());

    // Signed out, even reads are refused; a refreshed token signs the client in again.
    mallory.engine->setIdToken(std::nullopt);
    EXPECT_EQ(codeOf([&] { awaitTask(mallory.db.doc("users/alice").get()); }), ErrorCode::PermissionDenied);
    mallory.engine->setIdToken(testTokenFor(QStringLiteral("mallory")));
    EXPECT_EQ(awaitTask(mallory.db.doc("users/alice").get()).get("name"), firestore::Value("Alice"));

    // A token that does not verify is refused at hello: the client is not signed in as anyone.
    firestore::remote::RemoteOptions forged;
    forged.url = server_->url();
    forged.idToken = QStringLiteral("forged");
    auto intruder = firestore::remote::RemoteEngine::create(forged);
    firestore::Firestore intruderDb(intruder);
    ASSERT_TRUE(runUntil([&] {
        try {
            awaitTask(intruderDb.doc("users/alice").get());
        } catch (const firestore::FirestoreException& e) {
            return e.code() == ErrorCode::Unauthenticated;
        }
        return false;
    }));
    EXPECT_FALSE(intruder->isReady());
}

}  // namespace
}  // namespace vrex::server::testing
