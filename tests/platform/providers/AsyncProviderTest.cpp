// Future, stream and async-notifier providers over real coroutines and real vrex::Streams.
#include "platform/async/StreamAwait.h"
#include "tests/platform/providers/ProviderTestSupport.h"
#include "tests/support/AwaitTask.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace vrex::providers::asynctest {

using namespace vrex::providers::testsupport;
using vrex::testing::awaitTask;
using vrex::testing::runUntil;

// Loads the test completes by hand, oldest first.
std::deque<Completer<int>>& loads()
{
    // Built on first use and shared by the providers, which add loads, and the tests, which
    // complete them.
    static std::deque<Completer<int>> pending;
    return pending;
}
void completeLoad(std::size_t index, int value)
{
    // Completed loads stay in the queue, so the index is the order of starting: after one rebuild
    // the new load is 1. at() throws if no such load was started yet.
    loads().at(index).complete(value);
}

inline const auto sourceProvider = StateProvider<int>("source", [](Ref&) { return 0; });

// The result shows which source value and which load it came from: source 3 and load 60 give 3060.
// The source is watched before the first suspension, so the dependency exists while the load is
// still pending.
inline const auto loadedProvider = FutureProvider<int>("loaded", [](Ref& ref) -> QCoro::Task<int> {
    const int base = ref.watch(sourceProvider);
    Completer<int> load;
    // The copy in the queue and the local completer share one future: completing the copy resumes
    // the coroutine.
    loads().push_back(load);
    const int loaded = co_await load.future();
    co_return base * 1000 + loaded;
});

inline const auto autoLoadedProvider = FutureProvider<int>("autoLoaded", AutoDispose, [](Ref& ref) -> QCoro::Task<int> {
    Completer<int> load;
    loads().push_back(load);
    const int loaded = co_await load.future();
    // Reaching for the ref after the provider is gone throws; the result is dropped anyway.
    co_return loaded + ref.read(sourceProvider);
});

inline const auto immediateProvider = FutureProviderFamily<int, int>(
    "immediate", [](Ref&, const int& x) -> QCoro::Task<int> { co_return x * 3; });

// The load itself succeeds and the body throws afterwards, so the error comes from a coroutine
// that has already been suspended and resumed.
inline const auto failingProvider = FutureProvider<int>("failing", [](Ref&) -> QCoro::Task<int> {
    Completer<int> load;
    loads().push_back(load);
    co_await load.future();
    throw std::runtime_error("the load failed");
});

// Watches the other provider's future rather than its state, so it has no loading or error cases
// to handle itself; a rebuild of that provider rebuilds this one.
inline const auto chainedProvider = FutureProvider<int>("chained", [](Ref& ref) -> QCoro::Task<int> {
    const int loaded = co_await ref.watch(loadedProvider.future());
    co_return loaded + 1;
});

// Records every state a listener hears.
struct Heard {
    // Must stay declared before subscription: the listener is called with the current state while
    // subscription is still being initialised, and appends to this list.
    QStringList states;
    ProviderSubscription subscription;

    // The callback holds this, so a Heard must stay where it was built; a test that ends one early
    // keeps it in a unique_ptr.
    template <typename Listenable>
    Heard(ProviderContainer& container, const Listenable& listenable)
        : subscription(container.listen(
              listenable, [this](const auto& next) { states.append(show(next)); }, ListenOptions{true}))
    {
    }
};

class AsyncProviders : public ::testing::Test {
protected:
    // The queue outlives a test, and the indexes start at 0 only because it is emptied here.
    void SetUp() override { loads().clear(); }
    void TearDown() override
    {
        // A load left pending ends here: its coroutine holds its own completer and would wait past
        // the test otherwise.
        for (const Completer<int>& load : loads()) load.completeError(std::make_exception_ptr(std::runtime_error("test over")));
        // Lets the coroutines resumed by the errors run to their end while the container still
        // exists.
        vrex::testing::drainEvents();
        loads().clear();
    }
    ProviderContainer container;
};

TEST_F(AsyncProviders, aFutureIsLoadingUntilItsCoroutineReturnsThenData)
{
    Heard heard(container, loadedProvider);
    completeLoad(0, 7);
    ASSERT_TRUE(runUntil([&] { return heard.states.size() == 2; }));
    EXPECT_EQ(heard.states, (QStringList{"loading", "data 7"}));
    // A future read after the load is done gives the value as well.
    EXPECT_EQ(awaitTask(container.read(loadedProvider.future())), 7);
}

TEST_F(AsyncProviders, aCoroutineThatThrowsGivesTheErrorState)
{
    Heard heard(container, failingProvider);
    completeLoad(0, 1);
    ASSERT_TRUE(runUntil([&] { return heard.states.size() == 2; }));
    EXPECT_EQ(heard.states.last(), "error the load failed");
    EXPECT_THROW(awaitTask(container.read(failingProvider.future())), std::runtime_error);
}

TEST_F(AsyncProviders, aBodyThatNeverSuspendsGivesDataAtOnce)
{
    // No turn of the event loop lies between the read and the result, so there is no loading state
    // to see: 4 * 3 is there at once.
    EXPECT_EQ(show(container.read(immediateProvider(4))), "data 12");
}

TEST_F(AsyncProviders, aRebuildKeepsThePreviousValueWhileReloadingAndDropsTheStaleResult)
{
    Heard heard(container, loadedProvider);
    completeLoad(0, 1);
    ASSERT_TRUE(runUntil([&] { return heard.states.size() == 2; }));
    container.read(sourceProvider.notifier())->setState(2);
    container.read(sourceProvider.notifier())->setState(3);
    // Both changes started a load of their own: index 0 is the first build, 1 is for source 2 and
    // 2 is for source 3.
    ASSERT_EQ(loads().size(), 3u);
    const auto reloading = container.read(loadedProvider);
    EXPECT_TRUE(reloading.isReloading());
    // The old value is still carried, yet when() takes the loading branch, because a changed
    // dependency may have made that value wrong. The refresh in the next test takes the data
    // branch.
    EXPECT_EQ(reloading.when([](int) { return QStringLiteral("data"); }, [](auto) { return QStringLiteral("error"); },
                             [] { return QStringLiteral("loading"); }),
              "loading");
    completeLoad(1, 50);  // the load started for source 2, no longer current
    completeLoad(2, 60);
    ASSERT_TRUE(runUntil([&] { return heard.states.last().startsWith("data"); }));
    vrex::testing::drainEvents();
    // Had the stale load counted, "data 2050" would stand here. The two rebuilds are heard as one
    // loading state.
    EXPECT_EQ(heard.states, (QStringList{"loading", "data 1", "loading (1)", "data 3060"}));
}

TEST_F(AsyncProviders, anInvalidatedFutureRefreshesWhileStillShowingItsValue)
{
    Heard heard(container, loadedProvider);
    completeLoad(0, 1);
    ASSERT_TRUE(runUntil([&] { return heard.states.size() == 2; }));
    // Invalidating runs the body again with the same source, which makes this a refresh and not a
    // reload.
    container.invalidate(loadedProvider);
    const auto refreshing = container.read(loadedProvider);
    EXPECT_TRUE(refreshing.isRefreshing());
    // -1 and -2 mark the error and loading branches; 1 is the old value, still shown.
    EXPECT_EQ(refreshing.when([](int v) { return v; }, [](auto) { return -1; }, [] { return -2; }), 1);
    completeLoad(1, 2);
    ASSERT_TRUE(runUntil([&] { return heard.states.size() == 4; }));
    EXPECT_EQ(heard.states, (QStringList{"loading", "data 1", "refreshing (1)", "data 2"}));
}

TEST_F(AsyncProviders, aFutureAwaitsAnotherProvidersFutureAndFollowsItsRebuilds)
{
    Heard heard(container, chainedProvider);
    EXPECT_EQ(heard.states, (QStringList{"loading"}));
    completeLoad(0, 5);
    ASSERT_TRUE(runUntil([&] { return heard.states.size() == 2; }));
    EXPECT_EQ(heard.states.last(), "data 6");
    // The change passes through both providers: loaded becomes 1 * 1000 + 5, and chained adds 1 to
    // give 1006.
    container.read(sourceProvider.notifier())->setState(1);
    completeLoad(1, 5);
    ASSERT_TRUE(runUntil([&] { return heard.states.last() == "data 1006"; }));
}

TEST_F(AsyncProviders, theFutureOfAPendingLoadAlsoGetsTheResultOfTheRebuildThatReplacedIt)
{
    (void)container.read(loadedProvider);
    auto awaited = container.read(loadedProvider.future());
    container.read(sourceProvider.notifier())->setState(1);
    (void)container.read(loadedProvider);
    // The read above made sure that the rebuild has started load 1. Load 0 never gets a value, yet
    // the future taken from it finishes with 1 * 1000 + 9.
    completeLoad(1, 9);
    EXPECT_EQ(awaitTask(std::move(awaited)), 1009);
}

TEST_F(AsyncProviders, aDisposedFutureDropsItsResultAndFailsItsWaiters)
{
    {
        // The provider's one listener ends with this block, which makes it due for disposal.
        Heard heard(container, autoLoadedProvider);
    }
    // Disposal waits for a later turn of the event loop, so a future can still be taken here; the
    // drain then disposes the provider.
    auto awaited = container.read(autoLoadedProvider.future());
    vrex::testing::drainEvents();
    EXPECT_FALSE(container.exists(autoLoadedProvider));
    EXPECT_THROW(awaitTask(std::move(awaited)), BrokenPromise);
    // Resumes the coroutine of the disposed provider; its late result must not bring the provider
    // back.
    completeLoad(0, 1);
    vrex::testing::drainEvents();
    EXPECT_FALSE(container.exists(autoLoadedProvider));
}

// ---- Streams ----

StreamController<int>& feed()
{
    static StreamController<int> controller;
    return controller;
}
int& streamListens()
{
    // Counts the runs of feedProvider's body, so a test can tell a new listen from a kept one.
    static int n = 0;
    return n;
}
inline const auto feedProvider = StreamProvider<int>("feed", AutoDispose, [](Ref& ref) {
    ++streamListens();
    const int offset = ref.watch(sourceProvider);
    // The offset is copied into the mapping: a change of the source reaches the events through a
    // rebuild, not through a stream already made.
    return feed().stream().map([offset](const int& v) { return v + offset; });
});
inline const auto fixedStreamProvider = StreamProvider<int>("fixed", [](Ref&) { return Stream<int>::value(5); });

std::map<QString, StreamController<int>>& rooms()
{
    // operator[] makes a room's controller on first use, so the provider and the test get the same
    // one whichever asks first.
    static std::map<QString, StreamController<int>> controllers;
    return controllers;
}
inline const auto roomProvider = StreamProviderFamily<int, QString>(
    "room", AutoDispose, [](Ref&, const QString& room) { return rooms()[room].stream(); });

class StreamProviders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The feed is shared by the process; a new controller leaves behind any listener of an
        // earlier test.
        feed() = StreamController<int>();
        streamListens() = 0;
        rooms().clear();
    }
    ProviderContainer container;
};

TEST_F(StreamProviders, theValueIsTheLatestEventAndAnErrorKeepsTheLastValueUntilTheNextEvent)
{
    Heard heard(container, feedProvider);
    // The states are checked without a turn of the event loop, so events must reach the listener
    // inside add().
    feed().add(1);
    feed().add(2);
    feed().addError(std::make_exception_ptr(std::runtime_error("lost connection")));
    feed().add(3);
    EXPECT_EQ(heard.states,
              (QStringList{"loading", "data 1", "data 2", "error lost connection (2)", "data 3"}));
}

TEST_F(StreamProviders, theStreamIsListenedOnlyWhileSomethingWatchesTheProvider)
{
    auto heard = std::make_unique<Heard>(container, feedProvider);
    EXPECT_TRUE(feed().hasListener());
    heard.reset();
    // The provider is disposed, and its listening ended, in a later turn rather than in reset().
    vrex::testing::drainEvents();
    EXPECT_FALSE(feed().hasListener());
    Heard again(container, feedProvider);
    EXPECT_EQ(streamListens(), 2);
    feed().add(4);
    EXPECT_EQ(again.states, (QStringList{"loading", "data 4"}));
}

TEST_F(StreamProviders, aRebuildListensAnewAndKeepsTheLastValueWhileWaiting)
{
    Heard heard(container, feedProvider);
    feed().add(1);
    // Runs the body again with offset 100, so the next event, 2, arrives as 102; until then the
    // old value 1 is kept beside the loading state.
    container.read(sourceProvider.notifier())->setState(100);
    feed().add(2);
    EXPECT_EQ(streamListens(), 2);
    EXPECT_EQ(heard.states, (QStringList{"loading", "data 1", "loading (1)", "data 102"}));
}

TEST_F(StreamProviders, eachFamilyMemberListensToItsOwnStream)
{
    Heard a(container, roomProvider("a"));
    Heard b(container, roomProvider("b"));
    rooms()["a"].add(1);
    rooms()["b"].add(2);
    EXPECT_EQ(a.states, (QStringList{"loading", "data 1"}));
    EXPECT_EQ(b.states, (QStringList{"loading", "data 2"}));
}

TEST_F(StreamProviders, theFutureOfAStreamIsItsFirstEvent)
{
    Heard heard(container, feedProvider);
    auto first = container.read(feedProvider.future());
    feed().add(8);
    feed().add(9);
    // The future taken before any event keeps the first one, 8, although 9 followed; a future read
    // now gives the latest.
    EXPECT_EQ(awaitTask(std::move(first)), 8);
    EXPECT_EQ(awaitTask(container.read(feedProvider.future())), 9);
}

TEST_F(StreamProviders, aStreamThatDeliversOnListenGivesDataAtOnce)
{
    EXPECT_EQ(show(container.read(fixedStreamProvider)), "data 5");
}

TEST_F(StreamProviders, anOverriddenStreamProviderHasTheGivenValue)
{
    ProviderContainer overridden({feedProvider.overrideWithValue(11)});
    EXPECT_EQ(show(overridden.read(feedProvider)), "data 11");
    // With an override the provider's body does not run at all.
    EXPECT_EQ(streamListens(), 0);
}

// ---- Async notifiers ----

class ProfileNotifier : public AsyncNotifier<int> {
public:
    QCoro::Task<int> build(const QString& uid)
    {
        Completer<int> load;
        loads().push_back(load);
        // co_await binds tighter than +, so the length is added to the loaded value: 10 and "abc"
        // give 13. uid is a reference that may be read after the suspension, so the family's key
        // has to outlive the load.
        co_return co_await load.future() + static_cast<int>(uid.size());
    }
    // Replaces the state directly; build does not run again.
    void rename(int value) { setState(AsyncValue<int>::data(value)); }
};
inline const auto profileProvider = NotifierProviderFamily<ProfileNotifier, QString>("profile", AutoDispose);

TEST_F(AsyncProviders, anAsyncNotifierLoadsInBuildAndItsMethodsSetLaterStates)
{
    Heard heard(container, profileProvider("abc"));
    auto profile = container.read(profileProvider("abc").notifier());
    completeLoad(0, 10);
    // Awaiting also lets "data 13" be heard before rename() sets the next state.
    EXPECT_EQ(awaitTask(profile->future()), 13);
    profile->rename(20);
    EXPECT_EQ(awaitTask(profile->future()), 20);
    EXPECT_EQ(heard.states, (QStringList{"loading", "data 13", "data 20"}));
}

}  // namespace vrex::providers::asynctest
