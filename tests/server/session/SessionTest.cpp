/*
 * Runs documents through network clients and a session server to check what travels between them:
 * listener snapshots, reads, transactions, rule refusals and sign-in changes. A test connects
 * clients with client(), writes through awaitTask, lets a Recorder collect what a listener
 * receives, and reads the backend directly with stored(). The fixtures differ in the rules and
 * session options they pass to WireTest. The token tests share static verifier state, so they
 * reset it first, and move a manual clock to reach the periodic token check.
 */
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
    // Three snapshots are the empty one and one after each awaited write; w1 needs two, absent and
    // then written.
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
    // Positions are those in the orderBy("n") result: w1 with n = 1 led w2 with n = 2, and n = 3
    // puts it behind, so index 0 becomes 1.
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
    // The lambda is a coroutine that captures wallRef by reference, so both must outlive the
    // transaction; awaiting it within the same statement ensures that.
    awaitTask(bob.db.runTransaction<void>([&](firestore::Transaction& tx) -> QCoro::Task<void> {
        const DocumentSnapshot wall = co_await tx.get(wallRef);
        tx.update(wallRef, ValueMap{{"n", *wall.get("n").getIf<std::int64_t>() + 1}});
    }));
    EXPECT_EQ((*stored("walls/w1"))["n"], firestore::Value(4));
    EXPECT_TRUE(walls.errors.empty());
}

// Lets a signed-in user read any profile but write only their own. For users/alice the {uid}
// parameter is "alice", so a request from "mallory" may read but not write.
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
    // This write would pass the rules by itself, since the path names mallory; the update beside
    // it gets the batch refused, and users/mallory must then be absent.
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
    // Built by hand because client() expects the engine to become ready, which must not happen
    // here. Without the "token:" prefix verifyTestToken returns nothing.
    forged.url = server_->url();
    forged.idToken = QStringLiteral("forged");
    auto intruder = firestore::remote::RemoteEngine::create(forged);
    firestore::Firestore intruderDb(intruder);
    // Repeats the read until it fails with Unauthenticated; success or another error code counts
    // as not yet, so the timing of the refusal does not matter.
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

// Tokens "token:<uid>#<n>" name the uid before "#"; revoked ones verify no longer.
struct SessionRevocations {
    // The verifier copies the shared pointers, not what they point to, so a test can change its
    // answers after the options were built.
    std::shared_ptr<QSet<QString>> revoked = std::make_shared<QSet<QString>>();
    // The sign-in service's accounts cannot be read: it cannot tell what any token proves.
    std::shared_ptr<bool> accountsAway = std::make_shared<bool>(false);

    SessionOptions options() const
    {
        SessionOptions options;
        options.idleTimeout = std::chrono::seconds(90);
        // An exception means the question cannot be answered, nullopt that the token proves no
        // one. The away flag comes first, so during an outage even a revoked token throws instead
        // of being refused.
        options.verifyIdToken = [revoked = revoked, away = accountsAway](const QString& token) -> std::optional<QString> {
            if (*away) throw std::runtime_error("the accounts cannot be read");
            if (revoked->contains(token)) return std::nullopt;
            const auto uid = verifyTestToken(token);
            if (!uid) return std::nullopt;
            // "token:alice#2" becomes "alice#2" and then "alice", which the rules compare with the
            // path. Revocation looks at the whole token, so revoking #1 leaves #2 valid.
            return uid->section(QLatin1Char('#'), 0, 0);
        };
        return options;
    }
};

class SessionTokenTest : public WireTest {
protected:
    SessionTokenTest() : WireTest(sessionOwnProfileRules(), revocations_.options()) {}
    // Static because the base class constructor needs options() before a non-static member of this
    // class would exist. It therefore outlives a single test and carries its state into the next.
    static inline SessionRevocations revocations_;
};

TEST_F(SessionTokenTest, aTokenThatStopsVerifyingSignsTheSessionOutUntilAFreshOneComes)
{
    // Clears what an earlier test may have left; a token still revoked for alice#1 would keep this
    // client from signing in.
    revocations_.revoked->clear();
    *revocations_.accountsAway = false;
    WireClient alice = client(QStringLiteral("alice#1"));
    awaitTask(alice.db.doc("users/alice").set(ValueMap{{"name", "Alice"}}));
    Recorder<DocumentSnapshot> own(alice.db.doc("users/alice").snapshots());
    ASSERT_TRUE(own.waitFor(1));

    // Within the check's interval nothing changes; at the next check the session signs out.
    revocations_.revoked->insert(testTokenFor(QStringLiteral("alice#1")));
    // The check falls at 30 seconds: after 29 the listener must still run, and one more second
    // brings the sign-out.
    clock_.advance(std::chrono::seconds(29));
    drainEvents();
    EXPECT_FALSE(own.done);
    clock_.advance(std::chrono::seconds(1));
    ASSERT_TRUE(runUntil([&] { return own.done; }));
    ASSERT_EQ(own.errors.size(), 1u);
    EXPECT_EQ(codeOf(own.errors.front()), ErrorCode::PermissionDenied);
    EXPECT_EQ(codeOf([&] { awaitTask(alice.db.doc("users/alice").update(ValueMap{{"name", "Eve"}})); }),
              ErrorCode::PermissionDenied);

    alice.engine->setIdToken(testTokenFor(QStringLiteral("alice#2")));
    awaitTask(alice.db.doc("users/alice").update(ValueMap{{"name", "Alice again"}}));
    EXPECT_EQ(stored("users/alice"), (ValueMap{{"name", "Alice again"}}));
    EXPECT_EQ(server_->hub().sessionCount(), 1u);
}

TEST_F(SessionTokenTest, aSignInServiceThatCannotTellKeepsTheSessionsUser)
{
    revocations_.revoked->clear();
    *revocations_.accountsAway = false;
    WireClient alice = client(QStringLiteral("alice#1"));
    awaitTask(alice.db.doc("users/alice").set(ValueMap{{"name", "Alice"}}));
    Recorder<DocumentSnapshot> own(alice.db.doc("users/alice").snapshots());
    ASSERT_TRUE(own.waitFor(1));

    // The accounts' database is away through two token checks and a refreshed token.
    *revocations_.accountsAway = true;
    clock_.advance(std::chrono::seconds(60));
    drainEvents();
    // The verifier throws for this token too, so the session keeps the user it had. The update
    // below succeeds only if the write rule still sees the uid "alice".
    alice.engine->setIdToken(testTokenFor(QStringLiteral("alice#2")));
    drainEvents();
    EXPECT_FALSE(own.done);
    awaitTask(alice.db.doc("users/alice").update(ValueMap{{"name", "Alice still"}}));
    EXPECT_EQ(stored("users/alice"), (ValueMap{{"name", "Alice still"}}));

    *revocations_.accountsAway = false;
    alice.engine->setIdToken(testTokenFor(QStringLiteral("alice#3")));
    awaitTask(alice.db.doc("users/alice").update(ValueMap{{"name", "Alice"}}));
    EXPECT_TRUE(own.errors.empty());
}

}  // namespace
}  // namespace vrex::server::testing
