/*
 * Drives a PickLocationState with no page and no network behind it. The search it is given is a
 * coroutine that waits on a Completer, so a test can look at the state before, during and after a
 * search and chooses when the answer comes. Camera moves and goTo change the centre and zoom
 * directly, and runSearch moves the state through searching to hits or a message, calling back
 * when something changed.
 */
#include "core/map/PickLocationState.h"
#include "platform/async/Completer.h"
#include "platform/async/Timeout.h"
#include "tests/support/AwaitTask.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <stdexcept>

namespace vrex {
namespace {

// Searches answered by the test, one at a time.
struct ScriptedSearch {
    QStringList queries;
    // Copies of a Completer share one result: completing this one wakes the search that waits on
    // its own copy.
    Completer<std::vector<PlaceHit>> answer;
    PickLocationState::Search function()
    {
        return [this](QString query) -> QCoro::Task<std::vector<PlaceHit>> {
            queries.append(query);
            // A lambda's captures live in the closure, not in the coroutine, and the closure may
            // be gone when the answer comes. So the completer is copied into a local first, and
            // only locals are used after the co_await.
            const Completer<std::vector<PlaceHit>> pending = answer;
            std::vector<PlaceHit> hits = co_await pending.future();
            co_return hits;
        };
    }
};

TEST(PickLocationState, OpensOnThePointAtZoomFifteenElseOnTheDefaultView)
{
    const PickLocationState without(std::nullopt);
    EXPECT_EQ(without.center(), (LatLng{48.9, 19.5}));
    EXPECT_DOUBLE_EQ(without.zoom(), 6.2);
    EXPECT_FALSE(without.canConfirm());

    const PickLocationState with(LatLng{49.2, 20.1});
    EXPECT_EQ(with.center(), (LatLng{49.2, 20.1}));
    EXPECT_DOUBLE_EQ(with.zoom(), 15);
    EXPECT_TRUE(with.canConfirm());
    EXPECT_FALSE(with.showsResults());
}

TEST(PickLocationState, ConfirmFollowsTheZoomAcrossTwelve)
{
    PickLocationState state(std::nullopt);
    // cameraMoved returns whether canConfirm changed, not whether the camera did. From 6.2 to
    // 11.99 it stays off, 12 itself turns it on, 16 keeps it on, and 11.5 turns it off again.
    EXPECT_FALSE(state.cameraMoved({48, 19}, 11.99));
    EXPECT_FALSE(state.canConfirm());
    EXPECT_TRUE(state.cameraMoved({48.1, 19.1}, 12));
    EXPECT_TRUE(state.canConfirm());
    EXPECT_FALSE(state.cameraMoved({48.2, 19.2}, 16));
    // The move to zoom 16 returned false, but its position was still stored.
    EXPECT_EQ(state.center(), (LatLng{48.2, 19.2}));
    EXPECT_TRUE(state.cameraMoved({48.2, 19.2}, 11.5));
    EXPECT_FALSE(state.canConfirm());
}

TEST(PickLocationState, SearchesOnlyFromTwoCharactersAndOneAtATime)
{
    ScriptedSearch search;
    PickLocationState state(std::nullopt, search.function());
    int changes = 0;
    const auto changed = [&changes] { ++changes; };
    // Trimmed, this is one character, so neither the search function nor the change callback is
    // called.
    testing::awaitTask(state.runSearch(QStringLiteral("  K "), {}, changed));
    EXPECT_TRUE(search.queries.isEmpty());
    EXPECT_EQ(changes, 0);

    // The task runs up to its first wait before runSearch returns, so the state is already
    // searching here without any event loop.
    auto running = state.runSearch(QStringLiteral("  Košice "), {}, changed);
    EXPECT_TRUE(state.searching());
    EXPECT_FALSE(state.acceptsSearch(QStringLiteral("Nitra")));
    // Long enough, but refused because a search is running. It finishes at once and is not queued
    // for later.
    auto second = state.runSearch(QStringLiteral("Nitra"), {}, changed);
    testing::awaitTask(std::move(second));
    EXPECT_EQ(search.queries, QStringList{QStringLiteral("Košice")});

    search.answer.complete(std::vector<PlaceHit>{{QStringLiteral("Košice"), {48.72, 21.26}}});
    testing::awaitTask(std::move(running));
    EXPECT_FALSE(state.searching());
    ASSERT_EQ(state.hits().size(), 1u);
    EXPECT_EQ(state.message(), PickLocationState::Message::none);
    // One change when the search started and one when its answer came. The two refused searches
    // reported none.
    EXPECT_EQ(changes, 2);

    // A tapped hit: zoom 14, hits emptied.
    state.goTo(state.hits().front().point, pickLocationRules::hitZoom);
    EXPECT_EQ(state.center(), (LatLng{48.72, 21.26}));
    EXPECT_DOUBLE_EQ(state.zoom(), 14);
    EXPECT_TRUE(state.hits().empty());
    EXPECT_FALSE(state.showsResults());
}

TEST(PickLocationState, NothingFoundStaysUntilTheNextSearchAndFailuresSayTheSearchIsDown)
{
    ScriptedSearch search;
    PickLocationState state(std::nullopt, search.function());
    // Both callbacks may be left empty; the state is updated all the same.
    auto running = state.runSearch(QStringLiteral("Nowhere"), {}, {});
    search.answer.complete(std::vector<PlaceHit>{});
    testing::awaitTask(std::move(running));
    EXPECT_EQ(state.message(), PickLocationState::Message::nothingFound);

    // A tap on the map moves there at zoom 15 (also from further in) and keeps the message.
    state.cameraMoved({48, 19}, 17);
    state.goTo({48.5, 19.5}, pickLocationRules::tapZoom);
    EXPECT_DOUBLE_EQ(state.zoom(), 15);
    EXPECT_EQ(state.message(), PickLocationState::Message::nothingFound);
    // A message counts as a result to show, even with no hits.
    EXPECT_TRUE(state.showsResults());

    PickLocationState failing(std::nullopt, [](QString) -> QCoro::Task<std::vector<PlaceHit>> {
        throw TimeoutError(std::chrono::milliseconds(10000));
        // Never reached, but a co_return is what makes this lambda a coroutine: the exception is
        // then kept in the task and comes out when it is awaited, not from the call itself.
        co_return std::vector<PlaceHit>();
    });
    // The exception ends inside runSearch, which turns it into a message and leaves the searching
    // state.
    testing::awaitTask(failing.runSearch(QStringLiteral("Nitra"), {}, {}));
    EXPECT_EQ(failing.message(), PickLocationState::Message::failed);
    EXPECT_FALSE(failing.searching());
}

TEST(PickLocationState, AnAnswerAfterThePageClosedChangesNothing)
{
    ScriptedSearch search;
    // Held by pointer so that the state can be destroyed while its search still waits.
    auto state = std::make_unique<PickLocationState>(std::nullopt, search.function());
    bool shown = true;
    int changes = 0;
    auto running = state->runSearch(QStringLiteral("Nitra"), [&shown] { return shown; }, [&changes] { ++changes; });
    EXPECT_EQ(changes, 1);
    // The page is marked closed and the state destroyed before the answer is given, so the resumed
    // search must ask the first callback before it touches either the state or the second
    // callback.
    shown = false;
    state.reset();
    search.answer.complete(std::vector<PlaceHit>{{QStringLiteral("Nitra"), {48.3, 18.08}}});
    testing::awaitTask(std::move(running));
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace vrex
