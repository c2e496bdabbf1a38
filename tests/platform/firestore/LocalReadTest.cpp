// Point reads the UI thread answers itself from the documents its clients read lately: each answer
// is the one the database thread would have given at that moment, whatever write, commit, network
// switch or rule stands between, and a read that cannot be answered so goes to the thread.
#include "platform/backend/rules/Conditions.h"
#include "tests/platform/firestore/FirestoreFixture.h"

#include <gtest/gtest.h>

using namespace vrex::firestore;
using namespace vrex::firestore::testing;

namespace {

namespace conditions = vrex::backend::rules::conditions;
using embedded::Auth;

vrex::backend::rules::RuleTable localReadRules()
{
    vrex::backend::rules::RuleTable rules;
    rules.match(QStringLiteral("private/{uid}"))
        .read(conditions::isUser(QStringLiteral("uid")))
        .write(conditions::isUser(QStringLiteral("uid")));
    rules.match(QStringLiteral("open/{id}")).read(conditions::anyone()).write(conditions::signedIn());
    rules.match(QStringLiteral("notes/{id}"))
        .get(conditions::existingFieldIsUser(FieldPath(QStringLiteral("owner"))))
        .list(conditions::queryRestrictsToUser(FieldPath(QStringLiteral("owner"))))
        .write(conditions::signedIn());
    return rules;
}

class LocalReadTest : public FirestoreTest {
protected:
    LocalReadTest() : FirestoreTest(localReadRules()) { main_.signIn(QStringLiteral("alice")); }

    // Reads the document through the client, and says whether the UI thread answered it.
    DocumentSnapshot read(Client& who, const QString& path, bool* local = nullptr)
    {
        const std::uint64_t before = backend_->clientHeldAnswers();
        DocumentSnapshot snapshot = awaitTask(who.db.doc(path).get());
        if (local) *local = backend_->clientHeldAnswers() > before;
        return snapshot;
    }

    // Another client's commit, made on the database thread; the UI thread has not heard of it yet.
    void commitElsewhere(std::vector<Write> writes) { backend_->commit(writes, Auth::server()); }
};

TEST_F(LocalReadTest, aDocumentReadOnceIsAnsweredOnTheUiThreadUntilACommitTouchesIt)
{
    const QString path = QStringLiteral("open/a");
    awaitTask(db().doc(path).set({{"n", 1}}));
    bool local = true;
    EXPECT_EQ(read(main_, path, &local).get("n"), Value(1));
    EXPECT_FALSE(local) << "nothing was read yet";
    const DocumentSnapshot again = read(main_, path, &local);
    EXPECT_TRUE(local);
    EXPECT_EQ(again.get("n"), Value(1));
    EXPECT_FALSE(again.metadata().hasPendingWrites);
    EXPECT_FALSE(again.metadata().isFromCache);

    // Another client's commit the UI thread has not heard of: the store answers, with the commit.
    commitElsewhere({Write::set(path, {{"n", 2}})});
    EXPECT_EQ(read(main_, path, &local).get("n"), Value(2));
    EXPECT_FALSE(local);
    EXPECT_EQ(read(main_, path, &local).get("n"), Value(2));
    EXPECT_TRUE(local);

    // A backend job's or a transaction's commit forgets it as well.
    auto transaction = engine().beginTransaction();
    awaitTask(transaction->get(path));
    awaitTask(transaction->commit({Write::set(path, {{"n", 3}})}));
    EXPECT_EQ(read(main_, path, &local).get("n"), Value(3));
    EXPECT_FALSE(local);
}

TEST_F(LocalReadTest, aPendingWriteIsLaidOnTheHeldDocumentOnceAndLeavesWithItsAcknowledgement)
{
    const QString path = QStringLiteral("open/counter");
    awaitTask(db().doc(path).set({{"n", 10}}));
    read(main_, path);

    // Held back, the increment is pending: laid on the held state, as on the store's.
    WriteHold hold = engine().holdNextWrite();
    auto write = db().doc(path).update(ValueMap{{"n", FieldValue::increment(std::int64_t{1})}});
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }));
    bool local = false;
    const DocumentSnapshot pending = read(main_, path, &local);
    EXPECT_TRUE(local);
    EXPECT_EQ(pending.get("n"), Value(11));
    EXPECT_TRUE(pending.metadata().hasPendingWrites);

    // Committed but not yet acknowledged, or acknowledged: either way the increment counts once.
    const std::int64_t announced = backend_->announcedVersion();
    hold.release();
    ASSERT_TRUE(runUntil([&] { return backend_->announcedVersion() > announced; }));
    EXPECT_EQ(read(main_, path).get("n"), Value(11));
    awaitTask(std::move(write));
    const DocumentSnapshot committed = read(main_, path, &local);
    EXPECT_TRUE(local);
    EXPECT_EQ(committed.get("n"), Value(11));
    EXPECT_FALSE(committed.metadata().hasPendingWrites);

    // A write refused by the server leaves the held state as it was.
    engine().failNextWrite(ErrorCode::PermissionDenied);
    auto refused = db().doc(path).set({{"n", 99}});
    EXPECT_EQ(read(main_, path).get("n"), Value(99));
    EXPECT_EQ(codeOf([&] { awaitTask(std::move(refused)); }), ErrorCode::PermissionDenied);
    EXPECT_EQ(read(main_, path, &local).get("n"), Value(11));
    EXPECT_TRUE(local);
}

TEST_F(LocalReadTest, aDeletedDocumentReadsAsMissingFromTheStoreAndThenFromTheUiThread)
{
    const QString path = QStringLiteral("open/gone");
    awaitTask(db().doc(path).set({{"n", 1}}));
    read(main_, path);
    Client other = client(QStringLiteral("bob"));
    awaitTask(other.db.doc(path).remove());
    bool local = true;
    EXPECT_FALSE(read(main_, path, &local).exists());
    EXPECT_FALSE(local);
    EXPECT_FALSE(read(main_, path, &local).exists());
    EXPECT_TRUE(local);
    // Created again elsewhere, unheard of: the held absence is gone with the commit.
    commitElsewhere({Write::set(path, {{"n", 2}})});
    EXPECT_EQ(read(main_, path, &local).get("n"), Value(2));
    EXPECT_FALSE(local);
}

TEST_F(LocalReadTest, anotherUserIsRefusedWhatTheOwnerReadAndAHeldAbsenceAsTheStoreRefusesIt)
{
    const QString mine = QStringLiteral("private/alice");
    awaitTask(db().doc(mine).set({{"note", "mine"}}));
    read(main_, mine);
    read(main_, mine);  // held now
    const QString absent = QStringLiteral("private/carol");
    Client carol = client(QStringLiteral("carol"));
    EXPECT_FALSE(read(carol, absent).exists());

    Client bob = client(QStringLiteral("bob"));
    const std::uint64_t before = backend_->clientHeldAnswers();
    EXPECT_EQ(codeOf([&] { read(bob, mine); }), ErrorCode::PermissionDenied);
    EXPECT_EQ(codeOf([&] { read(bob, absent); }), ErrorCode::PermissionDenied);
    EXPECT_EQ(backend_->clientHeldAnswers(), before + 2) << "both refusals were the UI thread's";

    // The same client signed out, then as another user: refused as well.
    main_.signIn(std::nullopt);
    EXPECT_EQ(codeOf([&] { read(main_, mine); }), ErrorCode::PermissionDenied);
    main_.signIn(QStringLiteral("bob"));
    EXPECT_EQ(codeOf([&] { read(main_, mine); }), ErrorCode::PermissionDenied);
    main_.signIn(QStringLiteral("alice"));
    bool local = false;
    EXPECT_EQ(read(main_, mine, &local).get("note"), Value("mine"));
    EXPECT_TRUE(local);
}

TEST_F(LocalReadTest, offlineAReadShowsTheStateFromBeforeCommitsTheClientHasNotSeen)
{
    const QString changed = QStringLiteral("open/changed");
    const QString untouched = QStringLiteral("open/untouched");
    awaitTask(db().doc(changed).set({{"n", 1}}));
    awaitTask(db().doc(untouched).set({{"n", 1}}));
    read(main_, changed);
    read(main_, untouched);

    awaitTask(db().disableNetwork());
    Client other = client(QStringLiteral("bob"));
    awaitTask(other.db.doc(changed).set({{"n", 2}}));
    // Read again by the other client, so the new state is held: offline, this one still shows the old.
    read(other, changed);
    bool local = false;
    const DocumentSnapshot old = read(main_, changed, &local);
    EXPECT_EQ(old.get("n"), Value(1));
    EXPECT_TRUE(old.metadata().isFromCache);
    EXPECT_FALSE(local) << "a state from before an unseen commit is the overlay's and the store's";
    const DocumentSnapshot kept = read(main_, untouched, &local);
    EXPECT_TRUE(local);
    EXPECT_EQ(kept.get("n"), Value(1));
    EXPECT_TRUE(kept.metadata().isFromCache);

    // An offline write is laid on the held state.
    auto write = db().doc(untouched).set({{"n", 5}});
    const DocumentSnapshot pending = read(main_, untouched, &local);
    EXPECT_TRUE(local);
    EXPECT_EQ(pending.get("n"), Value(5));
    EXPECT_TRUE(pending.metadata().hasPendingWrites);

    awaitTask(db().enableNetwork());
    awaitTask(std::move(write));
    EXPECT_EQ(read(main_, changed).get("n"), Value(2));
    const DocumentSnapshot online = read(main_, untouched);
    EXPECT_EQ(online.get("n"), Value(5));
    EXPECT_FALSE(online.metadata().isFromCache);
}

// A query a live listener follows, answered by the listener when it is current.
class ListenedQueryTest : public LocalReadTest {
protected:
    ListenedQueryTest()
    {
        for (int i = 1; i <= 3; ++i)
            awaitTask(db().doc(QStringLiteral("notes/n%1").arg(i)).set({{"owner", "alice"}, {"rank", i}}));
        awaitTask(db().doc(QStringLiteral("notes/bobs")).set({{"owner", "bob"}, {"rank", 0}}));
    }

    Query notesOf(Client& who, const char* owner) const
    {
        return who.db.collection(QStringLiteral("notes")).where("owner", FilterOperator::Equal, owner).orderBy("rank");
    }

    // The query's ids and whether its listener answered.
    QStringList get(const Query& query, bool* listened = nullptr, QuerySnapshot* snapshot = nullptr)
    {
        const std::uint64_t before = engine().listenedAnswers();
        const QuerySnapshot got = awaitTask(query.get());
        if (listened) *listened = engine().listenedAnswers() > before;
        if (snapshot) *snapshot = got;
        return idsOf(got);
    }
};

TEST_F(ListenedQueryTest, aCurrentListenerAnswersItsQueryAndAChangeSendsTheReadToTheStoreUntilItCatchesUp)
{
    const Query query = notesOf(main_, "alice");
    bool listened = true;
    EXPECT_EQ(get(query, &listened), (QStringList{"n1", "n2", "n3"}));
    EXPECT_FALSE(listened) << "nobody listens yet";
    Recorder<QuerySnapshot> recorder(query.snapshots());
    ASSERT_TRUE(recorder.waitFor(1));
    QuerySnapshot snapshot;
    EXPECT_EQ(get(query, &listened, &snapshot), (QStringList{"n1", "n2", "n3"}));
    EXPECT_TRUE(listened);
    EXPECT_FALSE(snapshot.metadata().hasPendingWrites);
    EXPECT_FALSE(snapshot.metadata().isFromCache);
    // Another order or filter is another query.
    EXPECT_EQ(get(query.limit(2), &listened), (QStringList{"n1", "n2"}));
    EXPECT_FALSE(listened);

    // A local write, read in the same turn: the listener has not taken it in, the store's read shows it.
    auto write = db().doc(QStringLiteral("notes/n0")).set({{"owner", "alice"}, {"rank", 0}});
    EXPECT_EQ(get(query, &listened, &snapshot), (QStringList{"n0", "n1", "n2", "n3"}));
    EXPECT_FALSE(listened);
    EXPECT_TRUE(snapshot.metadata().hasPendingWrites);
    awaitTask(std::move(write));
    ASSERT_TRUE(runUntil([&] { return recorder.last().size() == 4; }));
    awaitTask(engine().listenersRead());
    EXPECT_EQ(get(query, &listened, &snapshot), (QStringList{"n0", "n1", "n2", "n3"}));
    EXPECT_TRUE(listened);
    EXPECT_FALSE(snapshot.metadata().hasPendingWrites) << "the listener took in the acknowledgement";

    // Another client's commit the UI thread has not heard of yet.
    commitElsewhere({Write::remove(QStringLiteral("notes/n2"))});
    EXPECT_EQ(get(query, &listened), (QStringList{"n0", "n1", "n3"}));
    EXPECT_FALSE(listened);
    awaitTask(engine().listenersRead());
    EXPECT_EQ(get(query, &listened), (QStringList{"n0", "n1", "n3"}));
    EXPECT_TRUE(listened);

    // Offline, the listener shows what the client has seen, as the store's read does.
    awaitTask(db().disableNetwork());
    awaitTask(engine().listenersRead());
    commitElsewhere({Write::set(QStringLiteral("notes/n9"), {{"owner", "alice"}, {"rank", 9}})});
    drainEvents();
    EXPECT_EQ(get(query, &listened, &snapshot), (QStringList{"n0", "n1", "n3"}));
    EXPECT_TRUE(listened);
    EXPECT_TRUE(snapshot.metadata().isFromCache);
    awaitTask(db().enableNetwork());
    EXPECT_EQ(get(query, &listened), (QStringList{"n0", "n1", "n3", "n9"}));
    EXPECT_FALSE(listened);
}

TEST_F(ListenedQueryTest, anotherUserIsRefusedTheListenedQuery)
{
    const Query mine = notesOf(main_, "alice");
    Recorder<QuerySnapshot> recorder(mine.snapshots());
    ASSERT_TRUE(recorder.waitFor(1));
    awaitTask(engine().listenersRead());

    Client bob = client(QStringLiteral("bob"));
    EXPECT_EQ(codeOf([&] { awaitTask(notesOf(bob, "alice").get()); }), ErrorCode::PermissionDenied);
    // The uid source says bob before the sign-in service told the engine: refused all the same.
    *main_.uid = QStringLiteral("bob");
    EXPECT_EQ(codeOf([&] { get(mine); }), ErrorCode::PermissionDenied);
    *main_.uid = QStringLiteral("alice");
    // The listening client signed in as bob: its listener no longer answers alice's notes to him.
    main_.signIn(QStringLiteral("bob"));
    EXPECT_EQ(codeOf([&] { get(mine); }), ErrorCode::PermissionDenied);
    bool listened = false;
    EXPECT_EQ(get(notesOf(main_, "bob"), &listened), QStringList{"bobs"});
    EXPECT_FALSE(listened);
}

}  // namespace
