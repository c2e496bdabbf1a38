// Dismissed polls on the embedded backend and a real preferences file: kept on the device per
// account, joined with the account's "pollsDismissed" at each new notifier, sent there at each
// dismissal, and never reaching another account; account failures change nothing here.
#include "tests/app/features/home/polls/PollsFixture.h"

#include "features/home/data/polls/DismissedPollsNotifier.h"
#include "features/home/domain/polls/DismissedPolls.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/StartedTask.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::ValueList;

// Adds readers for the two places a dismissal is kept, so that each test can compare the device,
// the account and the notifier's state separately.
class DismissedPollsTest : public PollSessionTest {
protected:
    // The notifier of the user signed in now, once its sync with the account is over.
    std::shared_ptr<DismissedPollsNotifier> syncedNotifier()
    {
        // Lets a preceding sign-in or sign-out reach the container first; the notifier read next
        // then belongs to the current user.
        settle();
        auto notifier = container->read(dismissedPollIdsProvider.notifier());
        awaitTask(notifier->synced());
        settle();
        return notifier;
    }
    QSet<QString> onDevice(const QString& uid) const
    {
        // The key is dereferenced without a check, so pass the id of an account that has one. A
        // list that was never stored reads as an empty set.
        return dismissedPollIdsOf(store->getStringList(*dismissedPollsKey(uid)).value_or(QStringList()));
    }
    QSet<QString> onAccount(const QString& uid)
    {
        const std::optional<ValueMap> prefs = stored(QStringLiteral("userPrefs/") + uid);
        // An account without a preferences document counts as one that has dismissed nothing.
        return prefs ? dismissedPollIdsOf(prefs->value("pollsDismissed")) : QSet<QString>{};
    }
};

TEST_F(DismissedPollsTest, theDevicesAndTheAccountsDismissalsJoinAndADismissalReachesBoth)
{
    awaitTask(store->setStringList(*dismissedPollsKey(alice), {"local"}));
    // The number 5 is an entry that is no poll id; it must vanish from the joined set and from the
    // account. The "display" field is there to prove that the sync leaves the document's other
    // fields alone.
    seed("userPrefs/" + alice, {{"pollsDismissed", ValueList{Value("remote"), Value(5)}}, {"display", ValueMap{{"theme", "dark"}}}});
    // Comes after both lists are in place, because the join happens when a new notifier starts.
    container->invalidate(dismissedPollIdsProvider);

    auto notifier = syncedNotifier();
    EXPECT_EQ(container->read(dismissedPollIdsProvider), (QSet<QString>{"local", "remote"}));
    EXPECT_EQ(onDevice(alice), (QSet<QString>{"local", "remote"}));
    EXPECT_EQ(onAccount(alice), (QSet<QString>{"local", "remote"}));
    EXPECT_EQ(stored("userPrefs/" + alice)->value("display"), Value(ValueMap{{"theme", "dark"}})) << "a merge";

    awaitTask(notifier->dismiss("p9"));
    EXPECT_TRUE(onDevice(alice).contains("p9")) << "stored on the device when dismiss resolves";
    settle();
    EXPECT_TRUE(onAccount(alice).contains("p9"));
    EXPECT_TRUE(stored("userPrefs/" + alice)->value("updatedAt").getIf<firestore::Timestamp>());
    // Again, or an id that names no document: nothing changes.
    const int before = static_cast<int>(notifier->state().size());
    // The state holds "local", "remote" and "p9" by now. A repeated id must not add a fourth
    // entry, and "a/b" is turned down because a slash separates path segments and cannot be part
    // of a document id.
    awaitTask(notifier->dismiss("p9"));
    awaitTask(notifier->dismiss("a/b"));
    EXPECT_EQ(static_cast<int>(notifier->state().size()), before);

    // The account's list stays a list: a client cannot put anything else there.
    try {
        // Written as the signed-in client, so the database's rules decide. If the write went
        // through, the next line would record the failure.
        awaitTask(db().doc("userPrefs/" + alice).set(ValueMap{{"pollsDismissed", "p1"}}, firestore::SetOptions::merge()));
        ADD_FAILURE() << "a text was stored as the dismissed polls";
    } catch (const firestore::FirestoreException& e) {
        EXPECT_EQ(e.code(), firestore::ErrorCode::PermissionDenied);
    }
}

TEST_F(DismissedPollsTest, anotherAccountOnTheSameDeviceStartsFromItsOwnDismissals)
{
    auto aliceNotifier = syncedNotifier();
    awaitTask(aliceNotifier->dismiss("p1"));
    settle();

    const QString bob = signInAs(QStringLiteral("bob"));
    auto bobNotifier = syncedNotifier();
    // Both pointers are still held here, so the comparison cannot be fooled by a reused address.
    EXPECT_NE(bobNotifier, aliceNotifier) << "a new notifier for the new user";
    EXPECT_TRUE(container->read(dismissedPollIdsProvider).isEmpty());
    awaitTask(bobNotifier->dismiss("p2"));
    settle();
    EXPECT_EQ(onDevice(bob), QSet<QString>{"p2"});
    EXPECT_EQ(onAccount(bob), QSet<QString>{"p2"});
    EXPECT_EQ(onDevice(alice), QSet<QString>{"p1"});
    EXPECT_EQ(onAccount(alice), QSet<QString>{"p1"});

    signOut();
    // Without a user there is still a notifier whose sync ends, and dismissing works on its state
    // alone. Neither account's device list may change through it.
    auto nobody = syncedNotifier();
    EXPECT_TRUE(container->read(dismissedPollIdsProvider).isEmpty());
    awaitTask(nobody->dismiss("p3"));
    EXPECT_EQ(container->read(dismissedPollIdsProvider), QSet<QString>{"p3"}) << "hidden for this run only";
    EXPECT_EQ(onDevice(alice), QSet<QString>{"p1"});
    EXPECT_EQ(onDevice(bob), QSet<QString>{"p2"});
}

TEST_F(DismissedPollsTest, anAccountThatDoesNotAnswerLeavesTheDevicesListAsItIsAfterFiveSeconds)
{
    awaitTask(store->setStringList(*dismissedPollsKey(alice), {"local"}));
    seed("userPrefs/" + alice, {{"pollsDismissed", ValueList{Value("remote")}}});
    const auto silent = scripted();
    // The read of this one document never completes, so the timeout alone can end the sync.
    silent->script("userPrefs/" + alice, ScriptedEngine::Outcome::Hang);
    // The engine must be installed before the provider is invalidated, or the new notifier would
    // start on the embedded backend and get its answer.
    firestore::Firestore::install(firestore::Firestore(silent));
    container->invalidate(dismissedPollIdsProvider);
    settle();
    auto notifier = container->read(dismissedPollIdsProvider.notifier());
    // Started and not awaited: the sync can end only once the clock moves, and the clock moves
    // further down in this same test.
    const StartedTask<void> sync(notifier->synced());
    settle();
    EXPECT_EQ(silent->documentReads("userPrefs/" + alice), 1);
    // Stops one millisecond short of the limit, so that the next advance pins the timeout exactly.
    clock.advance(kDismissedPollsSyncTimeout - std::chrono::milliseconds(1));
    settle();
    EXPECT_FALSE(sync.isDone());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(sync.finish());
    // Running out of time counts as a normal end of the sync, not as an error for whoever awaits
    // it.
    EXPECT_FALSE(sync.failed());
    EXPECT_EQ(container->read(dismissedPollIdsProvider), QSet<QString>{"local"});
    // The device's "local" was not sent either: without having read the account's list, the
    // notifier leaves it as it was.
    EXPECT_EQ(onAccount(alice), QSet<QString>{"remote"});
    awaitTask(notifier->dismiss("p4"));
    EXPECT_EQ(onDevice(alice), (QSet<QString>{"local", "p4"}));
    // The installed engine is shared by the whole process, so the embedded one is put back at the
    // end.
    backend->installAsDefault();
}

TEST_F(DismissedPollsTest, aDismissalMadeWhileTheAccountIsReadIsKeptAndSent)
{
    seed("userPrefs/" + alice, {{"pollsDismissed", ValueList{Value("remote")}}});
    // Wraps the embedded engine, so once the read is released it returns the real document.
    const auto slow = std::make_shared<HeldCommitEngine>(backend->firestoreEngine().shared_from_this());
    slow->holdReadsOf("userPrefs/" + alice);
    firestore::Firestore::install(firestore::Firestore(slow));
    container->invalidate(dismissedPollIdsProvider);
    settle();
    auto notifier = container->read(dismissedPollIdsProvider.notifier());
    const StartedTask<void> sync(notifier->synced());
    settle();
    // Makes sure the read is under way and held. Without that, the dismissal below would not
    // overlap with it and the test would prove nothing.
    ASSERT_EQ(slow->heldReads(), 1);
    // Has to resolve while the read is still held, so dismissing does not wait for the sync.
    awaitTask(notifier->dismiss("during"));
    slow->releaseReads();
    ASSERT_TRUE(sync.finish());
    settle();
    // The late answer knows only "remote". It must be joined with the state as it is now;
    // replacing the state or using the one from the start would lose "during".
    EXPECT_EQ(container->read(dismissedPollIdsProvider), (QSet<QString>{"remote", "during"}));
    EXPECT_EQ(onDevice(alice), (QSet<QString>{"remote", "during"}));
    EXPECT_EQ(onAccount(alice), (QSet<QString>{"remote", "during"}));
    backend->installAsDefault();
}

}  // namespace
}  // namespace vrex::testing
