// The follow documents and the session's follow providers on the embedded backend, with two or
// three users signed in in turn.
#include "tests/app/core/social/follows/FollowsFixture.h"

#include "core/utils/UncaughtErrors.h"
#include "platform/firestore/FirestoreException.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

using providers::AsyncValue;

// Checks what following writes and deletes, and how the live flag, lists, counts and friend set
// answer to it. Most tests run on the embedded backend with users signing in one after another;
// the last user signed in is the one whose calls are made. Calls that should succeed are awaited,
// while those that may fail or hang go through start(), whose shared state is read after settle().
// Time moves only when a test advances the clock, so waits are exact. The scripted repository
// serves the case where a list fails, which needs errors at chosen moments.
class FollowRepositoryTest : public FollowsTest {
protected:
    // Starts the call and reports whether it finished (and how) without waiting for it.
    struct Running {
        // Set on success and on failure alike; error stays null when the call succeeded.
        bool done = false;
        std::exception_ptr error;
    };
    // Test and coroutine share the state, so it lives on if either of them lets go first.
    std::shared_ptr<Running> start(QCoro::Task<> task)
    {
        auto running = std::make_shared<Running>();
        // The coroutine captures nothing and takes everything as parameters: these are moved into
        // its frame, whereas captures would live in the lambda, which is gone once start() returns
        // while the call may still be waiting.
        const auto watch = [](QCoro::Task<> call, std::shared_ptr<Running> state) -> QCoro::Task<> {
            try {
                co_await std::move(call);
            } catch (...) {
                // Keeps the error for the test instead of letting it escape from a task nobody
                // awaits.
                state->error = std::current_exception();
            }
            // Set last, so once done is true the error no longer changes.
            state->done = true;
        };
        runUnawaited(watch(std::move(task), running));
        return running;
    }
    // An exception_ptr shows its type only by being rethrown and caught. It must hold an
    // exception; one that is not a FirestoreException gives Unknown, so a check for a specific
    // code fails.
    static firestore::ErrorCode codeOf(std::exception_ptr error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const firestore::FirestoreException& e) {
            return e.code();
        } catch (...) {
        }
        return firestore::ErrorCode::Unknown;
    }
};

TEST_F(FollowRepositoryTest, followWritesTheWholeDocumentAfterItsEventAndUnfollowDeletesIt)
{
    const QString b = signInAs("b");
    signOut();
    const QString a = signInAs("a");
    const auto repository = realRepository();
    const QString path = "follows/" + a + "_" + b;
    // Must be set before the call: each recorded event notes whether this document existed at that
    // moment, and that proves the order of event and write.
    watchedPath = path;

    awaitTask(repository->follow(a, b));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "follow");
    EXPECT_FALSE(events[0].documentStored) << "the event comes before the write";
    const std::optional<ValueMap> stored = this->stored(path);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("followerId"), Value(a));
    EXPECT_EQ(stored->value("followedId"), Value(b));
    ASSERT_NE(stored->value("createdAt").getIf<firestore::Timestamp>(), nullptr);
    // Exactly the three fields checked above, so an extra field fails the test.
    EXPECT_EQ(stored->size(), 3);
    const firestore::Timestamp firstTime = *stored->value("createdAt").getIf<firestore::Timestamp>();

    awaitTask(repository->unfollow(a, b));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "unfollow");
    EXPECT_TRUE(events[1].documentStored) << "the event comes before the delete";
    EXPECT_FALSE(exists(path));

    // Following again leaves no trace of the first follow: a new time.
    clock.advance(90s);
    // The clock has moved 90 seconds, so a newly written createdAt must differ from the first one.
    awaitTask(repository->follow(a, b));
    ASSERT_TRUE(exists(path));
    EXPECT_NE(*this->stored(path)->value("createdAt").getIf<firestore::Timestamp>(), firstTime);

    // The followed user may end the follow too.
    signOut();
    signInAs("b");
    // The arguments still name a as the follower although b is signed in: the document is the
    // same, only the caller differs.
    awaitTask(repository->unfollow(a, b));
    EXPECT_FALSE(exists(path));
}

TEST_F(FollowRepositoryTest, aRefusedWriteFailsButItsEventIsRecordedAndCallsThatCanNeverWriteRecordNothing)
{
    const QString c = signInAs("c");
    signOut();
    const QString b = signInAs("b");
    signOut();
    const QString a = signInAs("a");
    const auto repository = realRepository();

    // Nobody follows on someone else's behalf.
    watchedPath = "follows/" + b + "_" + c;
    // a is signed in, but the call names b as the follower. start() keeps the refusal as a value
    // to inspect.
    const auto refused = start(repository->follow(b, c));
    settle();
    ASSERT_TRUE(refused->done);
    EXPECT_EQ(codeOf(refused->error), firestore::ErrorCode::PermissionDenied);
    ASSERT_EQ(events.size(), 1u);
    // The event is recorded before the write, so it stays although the backend refuses the
    // document.
    EXPECT_EQ(events[0].name, "follow");
    EXPECT_FALSE(exists(watchedPath));

    // Nor can a follow of someone else's be removed by a third user.
    seedFollow(b, c);
    // The seeded follow exists although a was just refused the same one, so seeding does not pass
    // through the access rules.
    const auto notMine = start(repository->unfollow(b, c));
    settle();
    ASSERT_TRUE(notMine->done);
    EXPECT_EQ(codeOf(notMine->error), firestore::ErrorCode::PermissionDenied);
    EXPECT_EQ(events.back().name, "unfollow");
    EXPECT_TRUE(exists(watchedPath));

    struct Case {
        const char* name;
        QString follower;
        QString followed;
    };
    // Following oneself, an empty id on either side, and an id with a slash. The slash would give
    // "follows/a_b/x", three path segments, where a Firestore document path has an even number.
    const std::vector<Case> invalid{
        {"oneself", a, a}, {"no one", a, QString()}, {"a path", a, b + "/x"}, {"nobody following", QString(), b}};
    // Taken after the two refused calls, so the comparison at the end covers only the invalid
    // ones.
    const std::size_t before = events.size();
    for (const Case& step : invalid) {
        SCOPED_TRACE(step.name);
        const auto call = start(repository->follow(step.follower, step.followed));
        settle();
        ASSERT_TRUE(call->done);
        // The code is InvalidArgument, not PermissionDenied, and with no event recorded either,
        // the check must come before both event and write.
        EXPECT_EQ(codeOf(call->error), firestore::ErrorCode::InvalidArgument);
    }
    EXPECT_EQ(events.size(), before);
}

TEST_F(FollowRepositoryTest, offlineTheFlagTurnsAtOnceTheCallReturnsAfter3SecondsAndTheServerGetsItLater)
{
    const QString b = signInAs("b");
    signOut();
    const QString a = signInAs("a");
    const auto repository = realRepository();
    std::vector<bool> flags;
    // The handle keeps the listener running. flags is declared before it and so outlives it, which
    // the captured reference needs.
    auto listening = repository->watchIsFollowing(a, b).listen([&](bool value) { flags.push_back(value); });
    settle();
    ASSERT_FALSE(flags.empty());
    EXPECT_FALSE(flags.front()) << "false at once";
    EXPECT_FALSE(flags.back());

    setNetwork(false);
    // Not awaited: offline the call returns only after the clock has been moved on, which happens
    // below.
    const auto call = start(repository->follow(a, b));
    settle();
    EXPECT_TRUE(flags.back()) << "the local write shows at once";
    EXPECT_FALSE(call->done);
    // 2900 ms is still short of the 3 seconds; the next 200 ms bring the total to 3100 ms and
    // release the call.
    clock.advance(2900ms);
    settle();
    EXPECT_FALSE(call->done);
    clock.advance(200ms);
    settle();
    EXPECT_TRUE(call->done);
    // Running out of time is no failure: the write stays queued.
    EXPECT_FALSE(call->error);
    // exists() looks at the server's side, which has nothing yet, while the flag above already
    // shows the local write.
    EXPECT_FALSE(exists("follows/" + a + "_" + b));

    setNetwork(true);
    settle();
    // The queued write goes out by itself when the network returns; follow() is not called again.
    EXPECT_TRUE(exists("follows/" + a + "_" + b));
    EXPECT_TRUE(flags.back());

    // Removed elsewhere (by the followed user's device), the flag follows.
    removeFollow(a, b);
    settle();
    EXPECT_FALSE(flags.back());
}

TEST_F(FollowRepositoryTest, listsAndCountsAreLiveEmptyIdsAreCountedButNeverListed)
{
    const QString c = signInAs("c");
    signOut();
    const QString b = signInAs("b");
    signOut();
    const QString a = signInAs("a");
    container = makeContainer(realRepository());

    std::vector<QStringList> followerLists;
    std::vector<int> followerCounts;
    // Only states that carry a value are recorded. The handle has to be kept, since it holds the
    // subscription open.
    auto followers = container->listen(
        followerIdsProvider(a),
        [&](const auto&, const AsyncValue<QStringList>& next) {
            if (next.hasValue()) followerLists.push_back(*next.valueOrNull());
        },
        {.fireImmediately = true});
    auto counts = container->listen(
        followerCountProvider(a),
        [&](const auto&, const AsyncValue<int>& next) {
            if (next.hasValue()) followerCounts.push_back(*next.valueOrNull());
        },
        {.fireImmediately = true});
    // Checked before settle(): the first value is there as soon as the listener is attached.
    ASSERT_FALSE(followerLists.empty());
    EXPECT_TRUE(followerLists.front().isEmpty()) << "[] first";
    EXPECT_EQ(followerCounts.front(), 0);
    settle();

    seedFollow(b, a);
    seedFollow(c, a);
    settle();
    // The order of the list is not part of the contract, so both sides are sorted before they are
    // compared.
    QStringList sorted = followerLists.back();
    sorted.sort();
    QStringList expected{b, c};
    expected.sort();
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(followerCounts.back(), 2);

    // Broken documents: an empty follower, a follower that is no text. Counted, never listed.
    seed("follows/broken1", ValueMap{{"followerId", QString()}, {"followedId", a}});
    seed("follows/broken2", ValueMap{{"followerId", 42}, {"followedId", a}});
    settle();
    EXPECT_EQ(followerLists.back().size(), 2);
    // Two real follows plus two broken documents make 4, while the list keeps only the 2 usable
    // ids.
    EXPECT_EQ(followerCounts.back(), 4);

    // My own follow shows in my following list and count at once.
    const AsyncValue<QStringList> before = container->read(followingIdsProvider(a));
    ASSERT_TRUE(before.hasValue());
    EXPECT_TRUE(before.valueOrNull()->isEmpty());
    // Empty listeners: they only keep the providers running, so that the reads further down see
    // live values.
    auto following = container->listen(followingIdsProvider(a), [](const auto&, const auto&) {});
    auto followingCount = container->listen(followingCountProvider(a), [](const auto&, const auto&) {});
    awaitTask(container->read(followRepositoryProvider)->follow(a, b));
    settle();
    EXPECT_EQ(*container->read(followingIdsProvider(a)).valueOrNull(), QStringList{b});
    EXPECT_EQ(*container->read(followingCountProvider(a)).valueOrNull(), 1);

    // Another user's lists are readable too.
    auto others = container->listen(followerIdsProvider(b), [](const auto&, const auto&) {});
    settle();
    EXPECT_EQ(*container->read(followerIdsProvider(b)).valueOrNull(), QStringList{a});

    removeFollow(c, a);
    settle();
    EXPECT_EQ(followerLists.back(), QStringList{b});
    // Down from 4 by the one removed follow: b and the two broken documents remain.
    EXPECT_EQ(followerCounts.back(), 3);
}

TEST_F(FollowRepositoryTest, friendsAreThoseWhoFollowBothWays)
{
    const QString c = signInAs("c");
    signOut();
    const QString b = signInAs("b");
    signOut();
    const QString a = signInAs("a");
    container = makeContainer(realRepository());
    // Kept open for the whole test so that the set and both flags update between the reads.
    auto friends = container->listen(friendIdsProvider, [](const auto&, const auto&) {});
    auto bFriend = container->listen(isFriendProvider(b), [](const auto&, const auto&) {});
    auto cFriend = container->listen(isFriendProvider(c), [](const auto&, const auto&) {});
    settle();
    const auto friendSet = [&] {
        const AsyncValue<QSet<QString>> value = container->read(friendIdsProvider);
        // Without this check a loading or failed state would fall back to the empty set and pass
        // as "no friends".
        EXPECT_EQ(value.kind(), AsyncValue<QSet<QString>>::Kind::Data);
        return value.valueOr(QSet<QString>());
    };
    EXPECT_TRUE(friendSet().isEmpty());

    // Followed by b, not following back: no friend.
    seedFollow(b, a);
    // One follow in each direction but with different people: followers {b}, following {c}, nobody
    // in both.
    seedFollow(a, c);
    settle();
    EXPECT_TRUE(friendSet().isEmpty());
    EXPECT_FALSE(container->read(isFriendProvider(b)));

    // Following back makes a friend as soon as the own write is in the local view.
    const auto repository = container->read(followRepositoryProvider);
    setNetwork(false);
    // Offline, so the friendship can only come from the local view. The call is not awaited
    // because it would not return before the clock moves.
    runUnawaited(repository->follow(a, b));
    settle();
    EXPECT_EQ(friendSet(), QSet<QString>{b});
    EXPECT_TRUE(container->read(isFriendProvider(b)));
    EXPECT_FALSE(container->read(isFriendProvider(c)));
    // Lets the waiting follow() come to its end before the network returns.
    clock.advance(3s);
    setNetwork(true);
    settle();

    // c follows back.
    seedFollow(c, a);
    settle();
    // Following and followers are now both {b, c}.
    EXPECT_EQ(friendSet(), (QSet<QString>{b, c}));
    EXPECT_TRUE(container->read(isFriendProvider(c)));

    // b stops: no longer a friend.
    removeFollow(b, a);
    settle();
    EXPECT_EQ(friendSet(), QSet<QString>{c});
    EXPECT_FALSE(container->read(isFriendProvider(b)));
}

TEST_F(FollowRepositoryTest, friendsPassOnAFailedListAndAreNoFriendsMeanwhile)
{
    const auto scripted = std::make_shared<ScriptedFollowRepository>();
    const QString a = signInAs("a");
    container = makeContainer(scripted);
    auto friends = container->listen(friendIdsProvider, [](const auto&, const auto&) {});
    auto isFriend = container->listen(isFriendProvider("x"), [](const auto&, const auto&) {});
    settle();
    // Neither list has arrived.
    EXPECT_TRUE(container->read(friendIdsProvider).isLoading());
    EXPECT_FALSE(container->read(isFriendProvider("x")));

    scripted->lists["following:" + a].add(QStringList{"x"});
    settle();
    // One list alone is not enough: while the followers are unknown, the set stays loading instead
    // of empty.
    EXPECT_TRUE(container->read(friendIdsProvider).isLoading());
    scripted->lists["followers:" + a].addError(
        std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::Unavailable, "down")));
    settle();
    EXPECT_TRUE(container->read(friendIdsProvider).hasError());
    // A failed set counts as "no friend" here, just as a loading one does.
    EXPECT_FALSE(container->read(isFriendProvider("x")));

    scripted->lists["followers:" + a].add(QStringList{"x", "y"});
    settle();
    // Following {x} and followers {x, y} share only x; y follows without being followed back.
    EXPECT_EQ(container->read(friendIdsProvider).valueOr({}), QSet<QString>{"x"});
    EXPECT_TRUE(container->read(isFriendProvider("x")));

    // The following list's error comes first.
    const auto failure = std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, "no"));
    scripted->lists["following:" + a].addError(failure);
    settle();
    // Two exception pointers are equal only when they refer to the same exception object, so the
    // error is passed on as it is and not wrapped.
    EXPECT_EQ(container->read(friendIdsProvider).error(), failure);
}

TEST_F(FollowRepositoryTest, signedOutEveryListIsEmptyEveryCountZeroNobodyAFriendAndNoFlag)
{
    const QString b = signInAs("b");
    // The follow exists before sign-out, so the empty results below come from being signed out and
    // not from missing data.
    seedFollow(b, "z");
    signOut();
    container = makeContainer(realRepository());
    auto lists = container->listen(followingIdsProvider(b), [](const auto&, const auto&) {});
    auto counts = container->listen(followingCountProvider(b), [](const auto&, const auto&) {});
    auto following = container->listen(isFollowingProvider(b), [](const auto&, const auto&) {});
    auto isFriend = container->listen(isFriendProvider(b), [](const auto&, const auto&) {});
    settle();
    // The fallbacks "?" and -1 differ from the expected results, so a provider without a value
    // fails the check instead of passing as empty.
    EXPECT_EQ(container->read(followingIdsProvider(b)).valueOr({"?"}), QStringList());
    EXPECT_EQ(container->read(followingCountProvider(b)).valueOr(-1), 0);
    EXPECT_EQ(container->read(friendIdsProvider).valueOr({"?"}), QSet<QString>());
    EXPECT_FALSE(container->read(isFriendProvider(b)));
    // The flag is not false but still loading: signed out, there is no follower it could be about.
    EXPECT_TRUE(container->read(isFollowingProvider(b)).isLoading());

    // Signing in starts them for the user.
    signInAs("b");
    settle();
    // The listeners opened while signed out now deliver b's data; nothing is subscribed again.
    EXPECT_EQ(container->read(followingIdsProvider(b)).valueOr({}), QStringList{"z"});
    EXPECT_EQ(container->read(followingCountProvider(b)).valueOr(-1), 1);
    // The fallback is true, so only a real false passes.
    EXPECT_EQ(container->read(isFollowingProvider(b)).valueOr(true), false) << "nobody follows themselves";
}

}  // namespace
}  // namespace vrex::testing
