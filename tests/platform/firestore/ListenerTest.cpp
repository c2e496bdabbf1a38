// Snapshot listeners, metadata, the offline queue and the write hooks.
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/platform/firestore/HeldReadStores.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>

using namespace vrex::firestore;
using namespace vrex::firestore::testing;

namespace {

using Type = DocumentChange::Type;
using ListenerTest = FirestoreTest;

// A flat copy of a document change that can be compared and printed. An index of -1 means the
// document is not in the list on that side: no old place when added, no new one when removed. The
// test framework finds PrintTo by itself and uses it when a comparison fails.
struct ChangeView {
    Type type;
    QString id;
    int oldIndex;
    int newIndex;
    friend bool operator==(const ChangeView&, const ChangeView&) = default;
    friend void PrintTo(const ChangeView& c, std::ostream* os)
    {
        *os << static_cast<int>(c.type) << ' ' << c.id.toStdString() << ' ' << c.oldIndex << "->" << c.newIndex;
    }
};

// Keeps the order of the changes, which matters: the indexes of each change refer to the list as
// the changes before it left it.
std::vector<ChangeView> changesOf(const QuerySnapshot& snapshot)
{
    std::vector<ChangeView> changes;
    for (const auto& c : snapshot.docChanges()) changes.push_back({c.type(), c.doc().id(), c.oldIndex(), c.newIndex()});
    return changes;
}

// Follows one document through a missing state, local writes, another client's write and removal.
// The listener did not ask for metadata changes, so the running event count also proves that
// confirmations stay silent.
TEST_F(ListenerTest, documentListenerFollowsTheDocument)
{
    VREX_EMBEDDED_ONLY("a local view of pending writes and a cache");
    const auto doc = db().doc(QStringLiteral("walls/w1"));
    Recorder<DocumentSnapshot> recorder(doc.snapshots());
    EXPECT_TRUE(recorder.events.empty());  // never delivered inside listen()
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_FALSE(recorder.last().exists());

    // The task is kept and not awaited yet, because awaiting runs the event loop and would let the
    // local snapshot and the confirmation pass before they can be told apart.
    auto write = doc.set({{"name", "Boulderhaus"}});
    EXPECT_EQ(recorder.events.size(), 1u);  // never delivered inside the write call
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.last().get("name"), Value("Boulderhaus"));
    EXPECT_TRUE(recorder.last().metadata().hasPendingWrites);
    awaitTask(std::move(write));
    drainEvents();
    EXPECT_EQ(recorder.events.size(), 2u);  // the confirmation changes metadata only

    awaitTask(doc.update(ValueMap{{"name", "Rocks"}}));
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(recorder.last().get("name"), Value("Rocks"));
    // The cache has to hold the confirmed write already. The same document is then asked of the
    // server, and the two answers differ only in isFromCache.
    const DocumentSnapshot cached = awaitTask(doc.get(GetOptions{Source::Cache}));
    EXPECT_TRUE(cached.metadata().isFromCache);
    EXPECT_EQ(cached.get("name"), Value("Rocks"));
    EXPECT_FALSE(awaitTask(doc.get(GetOptions{Source::Server})).metadata().isFromCache);

    // Another client's write reaches the listener.
    Client other = client(std::nullopt);
    awaitTask(other.db.doc(doc.path()).update(ValueMap{{"name", "Crux"}}));
    ASSERT_TRUE(recorder.waitFor(4));
    EXPECT_EQ(recorder.last().get("name"), Value("Crux"));
    // Pending describes this client's own writes, so a change made elsewhere arrives as settled.
    EXPECT_FALSE(recorder.last().metadata().hasPendingWrites);

    awaitTask(doc.remove());
    ASSERT_TRUE(recorder.waitFor(5));
    EXPECT_FALSE(recorder.last().exists());

    recorder.subscription.cancel();
    awaitTask(doc.set({{"name", "again"}}));
    drainEvents();
    EXPECT_EQ(recorder.events.size(), 5u);
    // Cancelling only stops delivery; it does not count as the stream finishing, so done stays
    // false.
    EXPECT_FALSE(recorder.done);
}

// Keeps a listener on the first three routes by g while the steps move documents in, out and
// across the edge of the limit. Each step checks both the resulting list and the exact changes
// that lead to it.
TEST_F(ListenerTest, queryListenerReportsChangesWithIndexes)
{
    const auto routes = db().collection(QStringLiteral("routes"));
    awaitTask(routes.doc(QStringLiteral("a")).set({{"g", 1}}));
    awaitTask(routes.doc(QStringLiteral("b")).set({{"g", 3}}));
    Recorder<QuerySnapshot> recorder(routes.orderBy("g").limit(3).snapshots());
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(changesOf(recorder.last()), (std::vector<ChangeView>{{Type::Added, "a", -1, 0}, {Type::Added, "b", -1, 1}}));

    // The write is stored as a function so that it starts only when its step runs. Tasks made
    // while the table is built would start the writes too early.
    struct Step {
        const char* name;
        std::function<QCoro::Task<void>()> write;
        QStringList ids;
        std::vector<ChangeView> changes;
    };
    // The steps build on each other and cannot be reordered. After the first, g is a 1, c 2, b 3;
    // setting b to 0 moves it from index 2 to 0, and d at -1 then fills the front and pushes c out
    // of the three. Removing a later brings c back from beyond the limit, although c itself was
    // not written.
    const std::vector<Step> steps{
        {"insert in the middle", [&] { return routes.doc(QStringLiteral("c")).set({{"g", 2}}); }, {"a", "c", "b"},
         {{Type::Added, "c", -1, 1}}},
        {"modify in place", [&] { return routes.doc(QStringLiteral("c")).update(ValueMap{{"x", true}}); }, {"a", "c", "b"},
         {{Type::Modified, "c", 1, 1}}},
        {"move to the front", [&] { return routes.doc(QStringLiteral("b")).update(ValueMap{{"g", 0}}); }, {"b", "a", "c"},
         {{Type::Modified, "b", 2, 0}}},
        {"a new first document pushes the last out of the limit",
         [&] { return routes.doc(QStringLiteral("d")).set({{"g", -1}}); }, {"d", "b", "a"},
         {{Type::Removed, "c", 2, -1}, {Type::Added, "d", -1, 0}}},
        {"leaving the filter", [&] { return routes.doc(QStringLiteral("a")).remove(); }, {"d", "b", "c"},
         {{Type::Removed, "a", 2, -1}, {Type::Added, "c", -1, 2}}},
        {"a write elsewhere changes nothing", [&] { return db().doc(QStringLiteral("other/x")).set({{"g", 0}}); },
         {"d", "b", "c"}, {}},
        {"a new document beyond the edge stays outside", [&] { return routes.doc(QStringLiteral("e")).set({{"g", 9}}); },
         {"d", "b", "c"}, {}},
        {"the last moves beyond the edge and the next comes in",
         [&] { return routes.doc(QStringLiteral("c")).update(ValueMap{{"g", 10}}); }, {"d", "b", "e"},
         {{Type::Removed, "c", 2, -1}, {Type::Added, "e", -1, 2}}},
        {"a batch: one leaves, one enters within", [&] {
             // Before this the list is d, b, e. Taking out b at index 1 leaves d, e, and f with -2
             // then enters at 0. Both writes have to arrive as one snapshot, with the removal
             // ahead of the addition.
             auto batch = db().batch();
             batch.remove(routes.doc(QStringLiteral("b")));
             batch.set(routes.doc(QStringLiteral("f")), {{"g", -2}});
             return batch.commit();
         },
         {"f", "d", "e"}, {{Type::Removed, "b", 1, -1}, {Type::Added, "f", -1, 0}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t before = recorder.events.size();
        awaitTask(step.write());
        drainEvents();
        // No expected changes means no snapshot at all, not one with an empty change list.
        if (step.changes.empty()) {
            EXPECT_EQ(recorder.events.size(), before);
            continue;
        }
        // One snapshot per write: the confirmation changes metadata only.
        ASSERT_EQ(recorder.events.size(), before + 1);
        EXPECT_EQ(idsOf(recorder.last()), step.ids);
        // The entry at index before is the snapshot this step produced, since the count was taken
        // before the write.
        EXPECT_EQ(changesOf(recorder.events[before]), step.changes);
    }
}

// Two listeners watch one document, one with metadata changes and one without, while a write is
// held between its local effect and its commit. The clock moves in that gap, so the local guess at
// a server time and the committed time can be told apart.
TEST_F(ListenerTest, metadataChangesAndServerTimestamps)
{
    VREX_EMBEDDED_ONLY("holds a write");
    const auto doc = db().doc(QStringLiteral("userPrefs/u1"));
    Recorder<DocumentSnapshot> withMetadata(doc.snapshots(true));
    Recorder<DocumentSnapshot> plain(doc.snapshots());
    ASSERT_TRUE(withMetadata.waitFor(1));
    ASSERT_TRUE(plain.waitFor(1));

    clock_.advance(std::chrono::seconds(5));
    const Timestamp writtenAt = now();
    // The hold has to be in place before the write is made, as it catches the next one. Without it
    // the pending snapshot could be followed by the confirmed one before it is examined.
    WriteHold hold = engine().holdNextWrite();
    auto write = doc.set({{"updatedAt", FieldValue::serverTimestamp()}, {"theme", "dark"}});
    ASSERT_TRUE(withMetadata.waitFor(2));
    const DocumentSnapshot local = withMetadata.events[1];
    EXPECT_TRUE(local.metadata().hasPendingWrites);
    EXPECT_TRUE(local.get("updatedAt").isNull());  // pending server times read null by default
    // The estimate is the client's time when the write was made, before the clock moves on.
    EXPECT_EQ(local.get("updatedAt", ServerTimestampBehavior::Estimate), Value(writtenAt));
    // Previous asks for the value the field had before the write. The document did not exist, so
    // there is none and the result is null.
    EXPECT_TRUE(local.data(ServerTimestampBehavior::Previous)["updatedAt"].isNull());

    clock_.advance(std::chrono::seconds(2));  // the commit happens later than the write
    hold.release();
    awaitTask(std::move(write));
    ASSERT_TRUE(withMetadata.waitFor(3));
    const DocumentSnapshot confirmed = withMetadata.events[2];
    EXPECT_FALSE(confirmed.metadata().hasPendingWrites);
    // The committed time is two seconds after writtenAt, so a confirmed snapshot that still
    // carried the estimate would fail here.
    EXPECT_EQ(confirmed.get("updatedAt"), Value(now()));
    // The resolved server time is a data change, so the plain listener sees it too.
    ASSERT_TRUE(plain.waitFor(3));
    EXPECT_EQ(plain.last().get("updatedAt"), Value(now()));

    // A metadata-only change reaches only the listener that asked for them.
    const std::size_t plainBefore = plain.events.size();
    const std::size_t metaBefore = withMetadata.events.size();
    // The theme is already dark, so merging it again leaves the data as it was and only
    // hasPendingWrites changes, on and then off.
    awaitTask(doc.set({{"theme", "dark"}}, SetOptions::merge()));
    drainEvents();
    EXPECT_EQ(plain.events.size(), plainBefore);
    EXPECT_EQ(withMetadata.events.size(), metaBefore + 2);  // pending, then confirmed
}

// Makes two dependent writes offline and checks three views of them: the listeners show them at
// once, the server has neither, and after reconnecting both are committed in the order they were
// made.
TEST_F(ListenerTest, offlineWritesApplyAtOnceAndCommitInOrderWhenOnline)
{
    VREX_EMBEDDED_ONLY("writes pending offline");
    const auto scorecard = db().doc(QStringLiteral("competitions/c1/scorecards/u1"));
    const auto boards = db().collection(QStringLiteral("competitions/c1/scorecards"));
    Recorder<DocumentSnapshot> doc(scorecard.snapshots(true));
    Recorder<QuerySnapshot> query(boards.snapshots(true));
    ASSERT_TRUE(doc.waitFor(1));
    ASSERT_TRUE(query.waitFor(1));
    EXPECT_FALSE(doc.last().metadata().isFromCache);

    awaitTask(db().disableNetwork());
    // Going offline changes no data, but isFromCache turns true, and listeners that asked for
    // metadata are told.
    ASSERT_TRUE(doc.waitFor(2));
    EXPECT_TRUE(doc.last().metadata().isFromCache);
    ASSERT_TRUE(query.waitFor(2));
    EXPECT_TRUE(query.last().metadata().isFromCache);

    const Timestamp offlineAt = now();
    // Neither task may be awaited here, since offline writes finish only after the network is
    // back. The update relies on the set before it: the document exists only in the local view,
    // where 1 plus the increment gives 2.
    auto first = scorecard.set({{"tops", 1}, {"updatedAt", FieldValue::serverTimestamp()}});
    auto second = scorecard.update(ValueMap{{"tops", FieldValue::increment(std::int64_t{1})}});
    // Waits for a state and not for a number of snapshots, as the two writes may show separately
    // or together.
    ASSERT_TRUE(runUntil([&] { return doc.last().get("tops") == Value(2); }));
    EXPECT_TRUE(doc.last().metadata().hasPendingWrites);
    EXPECT_TRUE(doc.last().metadata().isFromCache);
    EXPECT_EQ(doc.last().get("updatedAt", ServerTimestampBehavior::Estimate), Value(offlineAt));
    ASSERT_TRUE(runUntil([&] { return query.last().size() == 1; }));
    EXPECT_TRUE(query.last().metadata().hasPendingWrites);

    // Reads offline: the cache answers, the server cannot, counts and transactions need it.
    EXPECT_EQ(awaitTask(scorecard.get()).get("tops"), Value(2));
    EXPECT_TRUE(awaitTask(scorecard.get()).metadata().isFromCache);
    EXPECT_EQ(codeOf([&] { awaitTask(scorecard.get(GetOptions{Source::Server})); }), ErrorCode::Unavailable);
    EXPECT_EQ(codeOf([&] { awaitTask(boards.get(GetOptions{Source::Server})); }), ErrorCode::Unavailable);
    // A count has no answer from the cache here, so it fails as unavailable even though the local
    // view holds the document.
    EXPECT_EQ(codeOf([&] { awaitTask(boards.count().get()); }), ErrorCode::Unavailable);

    // Nothing reached the server, and the writes wait.
    drainEvents();
    EXPECT_FALSE(stored(scorecard.path()));
    EXPECT_FALSE(first.isReady());
    // Both writes are counted separately; the increment is not folded into the set.
    EXPECT_EQ(engine().pendingWriteCount(), 2u);

    // Moves the clock so that the committed server time differs from offlineAt, the time the
    // listeners showed as the estimate.
    clock_.advance(std::chrono::minutes(3));
    awaitTask(db().enableNetwork());
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    // The result is 2 only if the set is committed first and the increment second. Adding the
    // increment once more to the locally computed 2 would give 3.
    EXPECT_EQ(stored(scorecard.path())->value(QStringLiteral("tops")), Value(2));
    EXPECT_EQ(stored(scorecard.path())->value(QStringLiteral("updatedAt")), Value(now()));
    ASSERT_TRUE(runUntil([&] { return !doc.last().metadata().hasPendingWrites && !doc.last().metadata().isFromCache; }));
    EXPECT_EQ(doc.last().get("updatedAt"), Value(now()));
    ASSERT_TRUE(runUntil([&] { return !query.last().metadata().hasPendingWrites && !query.last().metadata().isFromCache; }));
}

// Reproduces a narrow moment: another client's commit is in the store, but the offline client has
// not been told. A listener started then must not find the new value by reading the store
// directly. The test stops the database thread at that moment and counts the reads posted to the
// read stores.
TEST_F(ListenerTest, offlineListenersDoNotShowACommitBeforeTheyHearOfIt)
{
    VREX_EMBEDDED_ONLY("the engine's reads on the backend's read stores");
    if (!backend_->readStores()) GTEST_SKIP() << "the backend reads on its database thread only";
    // The wrapper passes everything on to the real stores and is used here only for its counter;
    // hold is never called in this test.
    const auto stores = std::make_shared<HeldReadStores>(backend_->readStores());
    backend_->setReadStores(stores);
    const auto wall = db().doc(QStringLiteral("walls/w1"));
    awaitTask(wall.set({{"v", 1}}));

    // Holds the database thread after another client's commit is in the store, before the
    // observers after this one hear of it.
    std::mutex mutex;
    std::condition_variable changed;
    bool arm = false;
    bool holding = false;
    bool release = false;
    // The gate has to be registered before the offline client is created, so that it runs ahead of
    // that client's own observer. It captures the locals above by reference, which is why it is
    // removed before the test ends.
    const std::size_t gate = backend_->addObserver([&](const vrex::firestore::embedded::CommitResult&) {
        std::unique_lock lock(mutex);
        // Taking arm and clearing it in one step makes the gate stop a single commit. Later ones
        // return at once, so the thread is not blocked again.
        if (!std::exchange(arm, false)) return;
        holding = true;
        changed.notify_all();
        // Waiting gives the mutex up, which lets the test's thread read holding and set release.
        // The predicate also covers a release that comes before the wait begins.
        changed.wait(lock, [&] { return release; });
    });
    Client offline = client(std::nullopt);
    Recorder<DocumentSnapshot> first(offline.db.doc(wall.path()).snapshots(true));
    ASSERT_TRUE(first.waitFor(1));
    awaitTask(offline.db.disableNetwork());
    ASSERT_TRUE(runUntil([&] { return first.last().metadata().isFromCache; }));

    {
        std::lock_guard lock(mutex);
        // Armed only once the first listener is set up and offline, so the commit caught is the
        // one that sets v to 2.
        arm = true;
    }
    auto write = wall.set({{"v", 2}});
    // Once this holds, v is 2 in the store while the offline client still knows v as 1.
    ASSERT_TRUE(runUntil([&] {
        std::lock_guard lock(mutex);
        return holding;
    }));
    // A new listener's first read, offline, meanwhile: not on a read store, which has the commit.
    const std::size_t postsBefore = stores->postCount();
    Recorder<DocumentSnapshot> second(offline.db.doc(wall.path()).snapshots());
    // Turns enough for its first round to start (the database thread is busy: nothing waits on it).
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    // The count would go up if the new listener's first read had been sent to a read store,
    // whatever answer came back.
    EXPECT_EQ(stores->postCount(), postsBefore);
    {
        std::lock_guard lock(mutex);
        release = true;
        changed.notify_all();
    }
    // The write can be acknowledged only after the gate is released, since its commit is still
    // inside the observer calls. Awaiting it earlier would never end.
    awaitTask(std::move(write));
    ASSERT_TRUE(second.waitFor(1));
    backend_->removeObserver(gate);
    // Checks every snapshot and not just the last, because even a brief glimpse of 2 while offline
    // would be wrong.
    for (const DocumentSnapshot& shown : first.events) EXPECT_EQ(shown.get("v"), Value(1));
    for (const DocumentSnapshot& shown : second.events) EXPECT_EQ(shown.get("v"), Value(1));
    awaitTask(offline.db.enableNetwork());
    ASSERT_TRUE(runUntil([&] { return second.last().get("v") == Value(2); }));
}

// Makes a read overtake nothing and arrive late: it is taken before a commit but delivered after
// the acknowledgement. By then the write has left the local view, so showing the old answer would
// make it vanish for a moment. The same order of steps is run for a listener, a document get and a
// query get.
TEST_F(ListenerTest, answerReadBeforeACommitIsNotShownAfterItsAcknowledgement)
{
    VREX_EMBEDDED_ONLY("the engine's reads on the backend's read stores");
    if (!backend_->readStores()) GTEST_SKIP() << "the backend reads on its database thread only";
    const auto stores = std::make_shared<HeldReadStores>(backend_->readStores());
    backend_->setReadStores(stores);
    const auto scorecard = db().doc(QStringLiteral("scorecards/s1"));
    Recorder<DocumentSnapshot> doc(scorecard.snapshots(true));
    ASSERT_TRUE(doc.waitFor(1));
    awaitTask(db().disableNetwork());
    ASSERT_TRUE(runUntil([&] { return doc.last().metadata().isFromCache; }));

    // Taken while offline, so the write waits in the queue and is caught by the hold once the
    // network returns.
    WriteHold commit = engine().holdNextWrite();
    auto write = scorecard.set({{"tops", 1}, {"updatedAt", FieldValue::serverTimestamp()}});
    ASSERT_TRUE(runUntil([&] { return doc.last().metadata().hasPendingWrites; }));

    // Going online reads the listener whole on a read store, before the commit; its answer is held
    // until the commit was acknowledged and the write left the local view.
    stores->hold();
    awaitTask(db().enableNetwork());
    // Both conditions are needed to fix the order: the read is already answered and held back, and
    // the commit has been reached but not carried out. The held answer therefore cannot contain
    // the write.
    ASSERT_TRUE(runUntil([&] { return stores->heldCount() == 1 && commit.isHolding(); }));
    // Sets the commit a minute after the local estimate, so the final check on updatedAt accepts
    // only the committed value.
    clock_.advance(std::chrono::minutes(1));
    commit.release();
    awaitTask(std::move(write));
    ASSERT_EQ(stored(scorecard.path())->value(QStringLiteral("updatedAt")), Value(now()));
    // Letting go also ends the holding, so a read made again because the answer was out of date
    // passes straight through.
    stores->letGo();

    ASSERT_TRUE(runUntil([&] { return !doc.last().metadata().hasPendingWrites && !doc.last().metadata().isFromCache; }));
    EXPECT_TRUE(doc.last().exists());
    EXPECT_EQ(doc.last().get("updatedAt"), Value(now()));
    EXPECT_EQ(doc.last().get("tops"), Value(1));
    // The document may be missing in the snapshots from before the write. Wherever it exists, tops
    // has to be 1.
    for (const DocumentSnapshot& shown : doc.events) EXPECT_TRUE(!shown.exists() || shown.get("tops") == Value(1));

    // A get answered on a read store across an acknowledgement is read again, in order.
    WriteHold next = engine().holdNextWrite();
    auto update = scorecard.update(ValueMap{{"tops", FieldValue::increment(std::int64_t{1})}});
    // Holding ended with the last letGo and has to be switched on again before the get is started.
    // The held list was emptied as well, so waiting for a count of 1 means this get's read.
    stores->hold();
    auto get = scorecard.get(GetOptions{Source::Server});
    ASSERT_TRUE(runUntil([&] { return stores->heldCount() == 1 && next.isHolding(); }));
    next.release();
    awaitTask(std::move(update));
    stores->letGo();
    const DocumentSnapshot got = awaitTask(std::move(get));
    // The held answer says 1, read before the increment was committed. Since the update was
    // acknowledged before the get finished, only 2 is right.
    EXPECT_EQ(got.get("tops"), Value(2));
    EXPECT_FALSE(got.metadata().hasPendingWrites);

    // And a query's.
    WriteHold another = engine().holdNextWrite();
    auto added = db().doc(QStringLiteral("scorecards/s2")).set({{"tops", 5}});
    stores->hold();
    auto listed = db().collection(QStringLiteral("scorecards")).get(GetOptions{Source::Server});
    ASSERT_TRUE(runUntil([&] { return stores->heldCount() == 1 && another.isHolding(); }));
    another.release();
    awaitTask(std::move(added));
    stores->letGo();
    const QuerySnapshot all = awaitTask(std::move(listed));
    // The held answer lists s1 alone; s2 was committed after it was read and has to be in the
    // final result.
    EXPECT_EQ(all.size(), 2u);
    EXPECT_FALSE(all.metadata().hasPendingWrites);
}

// While offline a client has to keep to what it knew, even though the other client's writes are
// already in the backend it shares. Listener, document get and query get are each checked, then
// again online.
TEST_F(ListenerTest, offlineClientDoesNotSeeOtherClientsUntilOnline)
{
    VREX_EMBEDDED_ONLY("a cache read offline");
    const auto doc = db().doc(QStringLiteral("walls/w1"));
    awaitTask(doc.set({{"v", 1}}));
    Recorder<DocumentSnapshot> recorder(doc.snapshots());
    ASSERT_TRUE(recorder.waitFor(1));
    awaitTask(db().disableNetwork());

    Client other = client(std::nullopt);
    awaitTask(other.db.doc(doc.path()).set({{"v", 2}}));
    awaitTask(other.db.doc(QStringLiteral("walls/w2")).set({{"v", 3}}));
    drainEvents();
    EXPECT_EQ(recorder.last().get("v"), Value(1));
    EXPECT_EQ(awaitTask(doc.get()).get("v"), Value(1));
    // Asked for by path, w2 counts as missing, because this client never saw it before going
    // offline.
    EXPECT_FALSE(awaitTask(db().doc(QStringLiteral("walls/w2")).get()).exists());
    EXPECT_EQ(idsOf(awaitTask(db().collection(QStringLiteral("walls")).get())), (QStringList{"w1"}));

    awaitTask(db().enableNetwork());
    // Reconnecting alone has to bring the missed change; no further write sets it off.
    ASSERT_TRUE(runUntil([&] { return recorder.last().get("v") == Value(2); }));
    EXPECT_EQ(idsOf(awaitTask(db().collection(QStringLiteral("walls")).get())), (QStringList{"w1", "w2"}));
}

// A held write blocks the ones behind it, while the local view already shows them all. This keeps
// the commit order and still lets the user see both writes at once.
TEST_F(ListenerTest, aHeldWriteStaysPendingUntilReleased)
{
    VREX_EMBEDDED_ONLY("holds a write");
    const auto doc = db().doc(QStringLiteral("items/a"));
    Recorder<DocumentSnapshot> recorder(doc.snapshots(true));
    ASSERT_TRUE(recorder.waitFor(1));

    WriteHold hold = engine().holdNextWrite();
    auto held = doc.set({{"v", 1}});
    // Updating needs an existing document, and this one exists only through the held set. It would
    // fail if it were allowed to overtake.
    auto after = doc.update(ValueMap{{"w", 2}});  // queued behind the held write
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }));
    drainEvents();
    EXPECT_FALSE(held.isReady());
    EXPECT_FALSE(after.isReady());
    EXPECT_TRUE(recorder.last().metadata().hasPendingWrites);
    EXPECT_EQ(recorder.last().get("w"), Value(2));
    // The document is wholly missing on the server, which shows that neither the held write nor
    // the one behind it got through.
    EXPECT_FALSE(stored(doc.path()));

    hold.release();
    awaitTask(std::move(held));
    awaitTask(std::move(after));
    EXPECT_EQ(*stored(doc.path()), (ValueMap{{"v", 1}, {"w", 2}}));
    ASSERT_TRUE(runUntil([&] { return !recorder.last().metadata().hasPendingWrites; }));
}

// A server sends each document's stored version with it, so a client that listens again is not
// sent what it holds: snapshots carry the version they show, and none while a local write shows.
TEST_F(ListenerTest, snapshotsCarryTheStoredVersionTheyShowAndNoneUnderALocalWrite)
{
    VREX_EMBEDDED_ONLY("holds a write");
    const auto doc = db().doc(QStringLiteral("items/a"));
    // Reads the backend anew on each call, so the checks at the end compare with the version after
    // the second write. The document has to exist, as the result is dereferenced unchecked.
    const auto storedVersion = [&] { return backend_->document(doc.path())->version; };
    awaitTask(doc.set({{"v", 1}}));
    Recorder<DocumentSnapshot> single(doc.snapshots(true));
    Recorder<QuerySnapshot> list(db().collection(QStringLiteral("items")).snapshots(true));
    // The server's own snapshots (a client with a cache may show its cached copy first).
    ASSERT_TRUE(runUntil([&] { return !single.events.empty() && !single.last().metadata().isFromCache; }));
    ASSERT_TRUE(runUntil([&] { return !list.events.empty() && !list.last().metadata().isFromCache; }));
    const std::int64_t first = storedVersion();
    EXPECT_GT(first, 0);
    EXPECT_EQ(single.last().storedVersion(), first);
    EXPECT_EQ(list.last().docs().front().storedVersion(), first);
    // A single get has to carry the same version as the two listeners.
    EXPECT_EQ(awaitTask(doc.get(GetOptions{Source::Server})).storedVersion(), first);

    WriteHold hold = engine().holdNextWrite();
    auto write = doc.set({{"v", 2}});
    ASSERT_TRUE(runUntil([&] { return single.last().metadata().hasPendingWrites; }));
    // With a local write on top, what is shown matches no stored version, so 0 is given. Keeping
    // the old number would claim that the client holds the stored content under it.
    EXPECT_EQ(single.last().storedVersion(), 0);
    ASSERT_TRUE(runUntil([&] { return list.last().metadata().hasPendingWrites; }));
    EXPECT_EQ(list.last().docs().front().storedVersion(), 0);

    hold.release();
    awaitTask(std::move(write));
    ASSERT_TRUE(runUntil([&] { return !single.last().metadata().hasPendingWrites; }));
    ASSERT_TRUE(runUntil([&] { return !list.last().metadata().hasPendingWrites; }));
    // A new commit raises the version, so the comparisons below cannot pass with the number from
    // before the write.
    EXPECT_GT(storedVersion(), first);
    EXPECT_EQ(single.last().storedVersion(), storedVersion());
    EXPECT_EQ(list.last().docs().front().storedVersion(), storedVersion());
    // A missing document has no version.
    EXPECT_EQ(awaitTask(db().doc(QStringLiteral("items/none")).get()).storedVersion(), 0);
}

// Covers both ways of making a write fail: a held write that is failed by hand, which shows the
// local value first, and a hook set beforehand that fails the next write.
TEST_F(ListenerTest, aFailedWriteRollsBackTheLocalView)
{
    VREX_EMBEDDED_ONLY("holds a write");
    const auto doc = db().doc(QStringLiteral("items/a"));
    awaitTask(doc.set({{"v", 1}}));
    Recorder<DocumentSnapshot> recorder(doc.snapshots());
    ASSERT_TRUE(recorder.waitFor(1));

    WriteHold hold = engine().holdNextWrite();
    auto write = doc.set({{"v", 2}});
    // The local value has to be seen before the failure; otherwise the return to 1 below would be
    // true from the start and prove nothing.
    ASSERT_TRUE(runUntil([&] { return recorder.last().get("v") == Value(2); }));
    hold.fail(ErrorCode::Unavailable, QStringLiteral("network lost"));
    EXPECT_EQ(codeOf([&] { awaitTask(std::move(write)); }), ErrorCode::Unavailable);
    // No new write restores the value: the failed one is taken out of the local view, and the
    // stored 1 shows again.
    ASSERT_TRUE(runUntil([&] { return recorder.last().get("v") == Value(1); }));
    EXPECT_FALSE(recorder.last().metadata().hasPendingWrites);

    engine().failNextWrite(ErrorCode::ResourceExhausted);
    EXPECT_EQ(codeOf([&] { awaitTask(doc.set({{"v", 3}})); }), ErrorCode::ResourceExhausted);
    awaitTask(doc.set({{"v", 4}}));  // the hook is spent
    // The store holds 4, so neither failed write blocked the queue for the one that came after.
    EXPECT_EQ(stored(doc.path())->value(QStringLiteral("v")), Value(4));
}

}  // namespace

// Listeners follow changes document by document; after any sequence of writes (this client's,
// pending then confirmed, and another client's) each must show what a fresh read of its query shows.
TEST_F(ListenerTest, listenersKeptByChangesAgreeWithAFreshReadAfterRandomWrites)
{
    const auto routes = db().collection(QStringLiteral("routes"));
    Client other = client(std::nullopt);
    // Chosen for the different ways a list can change: limits counted from either end, both sort
    // directions, a range, equality, array membership, and cursors. Limited queries are the
    // hardest, since a document that leaves has to be replaced by one the listener was not
    // showing.
    const std::vector<Query> queries{
        routes.orderBy("g").limit(4),
        routes.orderBy("g", true).limit(3),
        routes.orderBy("g").limitToLast(3),
        routes.where("g", FilterOperator::GreaterThanOrEqual, 3).orderBy("g").limit(5),
        routes.where("tag", FilterOperator::Equal, "x"),
        routes.where("tags", FilterOperator::ArrayContains, "y").orderBy("g", true).limit(2),
        routes.orderBy("g").startAfter(ValueList{Value(4)}).limit(3),
        routes.orderBy("g").endBefore(ValueList{Value(6)}).limitToLast(2),
        routes,
    };
    // Held by pointer, so a recorder stays at its address when the vector grows.
    std::vector<std::unique_ptr<Recorder<QuerySnapshot>>> recorders;
    for (const Query& query : queries) recorders.push_back(std::make_unique<Recorder<QuerySnapshot>>(query.snapshots()));
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(recorders.begin(), recorders.end(), [](const auto& r) { return !r->events.empty(); });
    }));

    // The seed is fixed and the numbers are taken by remainder, not through a standard
    // distribution, whose results differ between libraries. A failing round can so be run again.
    std::mt19937 random(20261218);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto randomDocument = [&]() {
        ValueMap data;
        // Two in five documents get a whole number from 0 to 9, one in five a half such as 4.5
        // that falls between them, and one in five a string, which Firestore sorts after all
        // numbers. With few distinct values, ties in g are common, and their order has to agree
        // too.
        switch (pick(5)) {
        case 0: break;  // no order field: outside every ordered query
        case 1: data.insert("g", Value(pick(10) + 0.5)); break;
        case 2: data.insert("g", Value(QStringLiteral("s%1").arg(pick(3)))); break;
        default: data.insert("g", Value(pick(10))); break;
        }
        // Half the documents get a tag and half of those the one that is queried, so about a
        // quarter match. Repeated writes therefore keep moving documents in and out of the filter.
        if (pick(2) == 0) data.insert("tag", Value(pick(2) == 0 ? "x" : "z"));
        if (pick(2) == 0) data.insert("tags", Value(ValueList{Value(pick(2) == 0 ? "y" : "w")}));
        return data;
    };
    const auto ids = [](const QuerySnapshot& snapshot) {
        QStringList list;
        for (const DocumentSnapshot& d : snapshot.docs()) list.append(d.id());
        return list;
    };
    // Holds, for each query, how many snapshots have been replayed already, so each one is checked
    // once across the rounds.
    std::vector<std::size_t> checked(queries.size(), 0);
    for (int round = 0; round < 150; ++round) {
        // About one write in three comes from the other client and so reaches these listeners
        // without a pending stage.
        Firestore& writer = pick(3) == 0 ? other.db : db();
        // Only 14 ids for 150 rounds, so most writes hit a document that already exists, and
        // removals may hit one that does not.
        const QString id = QStringLiteral("r%1").arg(pick(14));
        switch (pick(4)) {
        case 0: awaitTask(writer.collection("routes").doc(id).remove()); break;
        case 1: {
            auto batch = writer.batch();
            batch.set(writer.collection("routes").doc(id), randomDocument());
            // The second id may be the same as the first, which puts two writes to one document
            // into a single batch.
            batch.set(writer.collection("routes").doc(QStringLiteral("r%1").arg(pick(14))), randomDocument());
            awaitTask(batch.commit());
            break;
        }
        default: awaitTask(writer.collection("routes").doc(id).set(randomDocument())); break;
        }
        drainEvents();
        for (std::size_t i = 0; i < queries.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", query " << i);
            const auto& events = recorders[i]->events;
            ASSERT_FALSE(events.empty());
            // The fresh read is the reference for the listener's list, order included.
            const QStringList fresh = ids(awaitTask(queries[i].get()));
#ifdef VREX_FIRESTORE_OVER_CACHE
            // The listener learns of the last change through the cache, a turn after the read.
            runUntil([&] { return ids(recorders[i]->last()) == fresh; });
#endif
            EXPECT_EQ(ids(recorders[i]->last()), fresh);
            // Each snapshot's changes, replayed on the one before, give its documents.
            for (std::size_t e = checked[i]; e < events.size(); ++e) {
                // The first snapshot starts from an empty list, so its changes have to add every
                // document it shows.
                QStringList replayed = e == 0 ? QStringList{} : ids(events[e - 1]);
                for (const DocumentChange& change : events[e].docChanges()) {
                    // A modified document has both indexes and is taken out before it is put back.
                    // Moving b from 2 to 0 in a, c, b gives a, c and then b, a, c. The new index
                    // thus counts in the list without the document.
                    if (change.oldIndex() >= 0) {
                        ASSERT_LT(change.oldIndex(), replayed.size());
                        // Checking the id at the old index catches a wrong index at the change
                        // that has it, before it can shift the ones that follow.
                        EXPECT_EQ(replayed.at(change.oldIndex()), change.doc().id());
                        replayed.removeAt(change.oldIndex());
                    }
                    if (change.newIndex() >= 0) replayed.insert(change.newIndex(), change.doc().id());
                }
                EXPECT_EQ(replayed, ids(events[e]));
            }
            checked[i] = events.size();
        }
    }
}
