// The swipe between the routes of a list, fed as the page feeds it: which touches it claims and
// which it leaves to the page's vertical scroll, the pager following the finger, where a release
// settles (one route at most, flings only on a release, the ends of the list without haptic), a
// child scrolling sideways, a second finger, and a touchpad's swipe made of wheel events.
#include "features/routes/domain/detail/RouteSwipe.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace vrex {
namespace {

using namespace std::chrono_literals;

constexpr double pageWidth = 800;

// A pager of five routes that does what the swipe says, the settle animation ending at once.
class SwipeDriver {
public:
    explicit SwipeDriver(int startPage = 2, int pageCount = 5)
    {
        pager.viewportExtent = pageWidth;
        pager.pageCount = pageCount;
        pager.maxExtent = (pageCount - 1) * pageWidth;
        pager.pixels = startPage * pageWidth;
    }

    std::chrono::milliseconds now() const { return std::chrono::milliseconds(clock.monotonicMs()); }

    void down(QPointF at = {400, 300}, int id = 1)
    {
        origin = at;
        apply(swipe.pointerDown({id, at, now()}));
    }
    // Moves the pointer to `by` from where it went down, `after` the last event.
    RouteSwipeEffects moveTo(QPointF by, std::chrono::milliseconds after = 16ms, int id = 1)
    {
        clock.advance(after);
        const RouteSwipeEffects effects = swipe.pointerMove({id, origin + by, now()}, pager);
        apply(effects);
        return effects;
    }
    // A steady drag in steps of 20 px, 100 ms apart (200 px/s, too slow to fling), claimed at the
    // second step and then moving the pager by `pagerDx` (a multiple of 20).
    void dragPagerBy(double pagerDx)
    {
        const double step = pagerDx < 0 ? -20 : 20;
        const double last = pagerDx + 2 * step;
        for (double x = step; std::abs(x) <= std::abs(last); x += step) moveTo({x, 0}, 100ms);
    }
    RouteSwipeEffects up(int id = 1)
    {
        const RouteSwipeEffects effects = swipe.pointerUp({id, {}, now()}, pager);
        apply(effects);
        return effects;
    }
    RouteSwipeEffects cancel(int id = 1)
    {
        const RouteSwipeEffects effects = swipe.pointerCancel({id, {}, now()}, pager);
        apply(effects);
        return effects;
    }
    RouteSwipeWheelAnswer wheel(QPointF delta, Qt::ScrollPhase phase, std::chrono::milliseconds after = 16ms)
    {
        clock.advance(after);
        const RouteSwipeWheelAnswer answer = swipe.wheel({delta, phase, now()}, pager);
        apply(answer.effects);
        return answer;
    }

    int page() const { return RouteSwipe::nearestPage(pager); }

    void apply(const RouteSwipeEffects& effects)
    {
        if (effects.jumpToPixels) pager.pixels = *effects.jumpToPixels;
        if (effects.settleToPage) {
            settles.push_back(*effects.settleToPage);
            pager.pixels = *effects.settleToPage * pageWidth;
        }
        if (effects.selectionHaptic) ++haptics;
    }

    clock::ManualClock clock;
    RouteSwipe swipe;
    RouteSwipePager pager;
    QPointF origin;
    std::vector<int> settles;
    int haptics = 0;
};

TEST(RouteSwipe, ATouchIsClaimedOnlyOnceItClearlyGoesSideways)
{
    struct Case {
        const char* name;
        QPointF first;
        bool claimedAtFirst;
        bool claimedAfterMore;  // after a further move to (80, first dy)
    };
    const Case cases[] = {
        {"20 down, 10 right: the page's vertical scroll", {10, 20}, false, false},
        {"30 right, 10 down: 30 > 2.6 x 10", {30, 10}, true, true},
        {"30 right, 12 down: neither, a later move may claim", {30, 12}, false, true},
        {"31 right, 12 down: 31 < 31.2", {-31, 12}, false, true},
        {"32 right, 12 down: 32 > 31.2", {-32, 12}, true, true},
        {"27 right: below the claim distance", {-27, 0}, false, true},
        {"13 down, 18 right: 1.4 x 13 > 18", {18, 13}, false, false},
        {"12 down, 16 right: not more than 12 down", {16, 12}, false, true},
    };
    for (const Case& c : cases) {
        SwipeDriver driver;
        driver.down();
        const RouteSwipeEffects atFirst = driver.moveTo(c.first);
        EXPECT_EQ(driver.swipe.isDragging(), c.claimedAtFirst) << c.name;
        EXPECT_TRUE(atFirst.isEmpty()) << c.name << ": the first 28 px are not applied";
        const RouteSwipeEffects afterMore = driver.moveTo({c.first.x() < 0 ? -80.0 : 80.0, c.first.y()});
        EXPECT_EQ(driver.swipe.isDragging(), c.claimedAfterMore) << c.name;
        EXPECT_EQ(afterMore.isEmpty(), !c.claimedAtFirst) << c.name << ": only a move after the claim is applied";
    }
}

TEST(RouteSwipe, TheClaimedPagerFollowsTheFingerOneToOneWithinItsExtents)
{
    SwipeDriver driver(1);
    driver.down();
    driver.moveTo({-30, 0});  // claimed here
    EXPECT_DOUBLE_EQ(*driver.moveTo({-130, 4}).jumpToPixels, pageWidth + 100);
    EXPECT_DOUBLE_EQ(*driver.moveTo({70, 4}).jumpToPixels, pageWidth - 100);
    EXPECT_DOUBLE_EQ(*driver.moveTo({2000, 0}).jumpToPixels, 0) << "no overscroll before the first route";
    EXPECT_DOUBLE_EQ(*driver.moveTo({-5000, 0}).jumpToPixels, 4 * pageWidth) << "nor after the last";
}

TEST(RouteSwipe, AReleaseSettlesOnTheNextThePreviousOrTheSameRoute)
{
    struct Case {
        const char* name;
        int startPage;
        double dragBy;  // the pager's slow drag; a finger going left (negative) moves to the next route
        bool cancelled;
        int page;
        bool haptic;
    };
    const Case cases[] = {
        {"25 % to the left moves to the next route", 2, -200, false, 3, true},
        {"25 % to the right moves to the previous route", 2, 200, false, 1, true},
        {"15 % snaps back", 2, -120, false, 2, false},
        {"a cancel after 25 % still moves (it only never flings)", 2, -200, true, 3, true},
        {"two and a half pages move one route", 2, -2000, false, 3, true},
        {"at the first route a swipe to the right stays", 0, 300, false, 0, false},
        {"at the last route a swipe to the left stays", 4, -300, false, 4, false},
    };
    for (const Case& c : cases) {
        SwipeDriver driver(c.startPage);
        driver.down();
        driver.dragPagerBy(c.dragBy);
        const RouteSwipeEffects effects = c.cancelled ? driver.cancel() : driver.up();
        ASSERT_TRUE(effects.settleToPage) << c.name;
        EXPECT_EQ(*effects.settleToPage, c.page) << c.name;
        EXPECT_EQ(effects.selectionHaptic, c.haptic) << c.name;
        EXPECT_FALSE(driver.swipe.isTracking()) << c.name;
    }
}

TEST(RouteSwipe, AQuickFlickMovesOneRouteOnAReleaseButNeverOnACancel)
{
    struct Case {
        const char* name;
        double flickBy;  // after the claim at 30 px, within 20 ms
        bool cancelled;
        int startPage;
        int page;
        bool haptic;
    };
    const Case cases[] = {
        {"flick left after a short drag", -20, false, 2, 3, true},
        {"flick right after a short drag", 20, false, 2, 1, true},
        {"the same flick cancelled snaps back", -20, true, 2, 2, false},
        {"a flick right at the first route stays", 20, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SwipeDriver driver(c.startPage);
        driver.down();
        driver.moveTo({c.flickBy < 0 ? -30.0 : 30.0, 0});
        driver.moveTo({(c.flickBy < 0 ? -30.0 : 30.0) + c.flickBy, 0}, 20ms);  // 1000 px/s, smoothed to 600
        const RouteSwipeEffects effects = c.cancelled ? driver.cancel() : driver.up();
        ASSERT_TRUE(effects.settleToPage) << c.name;
        EXPECT_EQ(*effects.settleToPage, c.page) << c.name;
        EXPECT_EQ(effects.selectionHaptic, c.haptic) << c.name;
    }
}

TEST(RouteSwipe, VelocityIsSmoothedOverSamplesMoreThanFourMillisecondsApart)
{
    struct Sample {
        double dx;
        std::chrono::milliseconds after;
    };
    struct Case {
        const char* name;
        std::vector<Sample> samples;  // after the claim at -30
        int page;
    };
    const Case cases[] = {
        // 0.6 x -4000 px/s would fling, but a sample 4 ms after the last one is skipped.
        {"4 ms apart: skipped", {{-46, 4ms}}, 2},
        {"5 ms apart: taken", {{-46, 5ms}}, 3},
        // -1000 px/s gives -600; then -400 px/s gives 0.4 x -600 + 0.6 x -400 = -480: a fling.
        {"kept 0.4, taken 0.6", {{-40, 10ms}, {-80, 100ms}}, 3},
        // -1000 px/s, then still for 100 ms: 0.4 x -600 = -240, no fling.
        {"slowing down before the release", {{-40, 10ms}, {-40, 100ms}}, 2},
    };
    for (const Case& c : cases) {
        SwipeDriver driver;
        driver.down();
        driver.moveTo({-30, 0});
        for (const Sample& sample : c.samples) driver.moveTo({sample.dx, 0}, sample.after);
        const RouteSwipeEffects effects = driver.up();
        ASSERT_TRUE(effects.settleToPage) << c.name;
        EXPECT_EQ(*effects.settleToPage, c.page) << c.name;
    }
}

TEST(RouteSwipe, AChildScrollingSidewaysTakesTheTouch)
{
    // Before the claim: the touch is no route swipe at all.
    {
        SwipeDriver driver;
        driver.down();
        driver.moveTo({-10, 0});
        driver.swipe.innerScrollStarted();
        driver.moveTo({-60, 0});
        driver.moveTo({-300, 0});
        EXPECT_FALSE(driver.swipe.isDragging());
        EXPECT_TRUE(driver.up().isEmpty());
        EXPECT_DOUBLE_EQ(driver.pager.pixels, 2 * pageWidth);
    }
    // After the claim: back to the nearest route at the next move (or at the release), without
    // haptic, and the rest of the touch does nothing.
    struct Case {
        const char* name;
        double dragBy;
        bool moveAfter;
        int page;
    };
    const Case cases[] = {
        {"dragged 35 %: back to the route it started on", -280, true, 2},
        {"dragged 60 %: the nearest route is the next", -480, true, 3},
        {"released before any further move", -280, false, 2},
    };
    for (const Case& c : cases) {
        SwipeDriver driver;
        driver.down();
        driver.dragPagerBy(c.dragBy);
        ASSERT_TRUE(driver.swipe.isDragging()) << c.name;
        driver.swipe.innerScrollStarted();
        const RouteSwipeEffects snapped = c.moveAfter ? driver.moveTo({c.dragBy - 60, 0}) : driver.up();
        ASSERT_TRUE(snapped.settleToPage) << c.name;
        EXPECT_EQ(*snapped.settleToPage, c.page) << c.name;
        EXPECT_FALSE(snapped.selectionHaptic) << c.name;
        EXPECT_TRUE(driver.moveTo({c.dragBy - 200, 0}).isEmpty()) << c.name;
        EXPECT_TRUE(driver.up().isEmpty()) << c.name;
        EXPECT_EQ(driver.haptics, 0) << c.name;
    }
}

TEST(RouteSwipe, ASecondFingerRejectsTheRestOfTheTouch)
{
    // Before the claim: no later move claims it.
    {
        SwipeDriver driver;
        driver.down();
        driver.swipe.pointerDown({2, {500, 300}, driver.now()});
        driver.moveTo({-200, 0});
        EXPECT_FALSE(driver.swipe.isDragging());
        EXPECT_TRUE(driver.up().isEmpty());
    }
    // During the swipe: the pager stays where the second finger found it, neither finger moves it,
    // and only the first finger's release settles it.
    SwipeDriver driver;
    driver.down();
    driver.dragPagerBy(-200);
    const double heldAt = driver.pager.pixels;
    driver.swipe.pointerDown({2, {600, 300}, driver.now()});
    EXPECT_TRUE(driver.moveTo({-500, 0}).isEmpty());
    EXPECT_TRUE(driver.moveTo({-500, 0}, 16ms, 2).isEmpty());
    EXPECT_TRUE(driver.up(2).isEmpty());
    EXPECT_DOUBLE_EQ(driver.pager.pixels, heldAt);
    const RouteSwipeEffects released = driver.up();
    ASSERT_TRUE(released.settleToPage);
    EXPECT_EQ(*released.settleToPage, 3);
    // The next touch starts afresh.
    driver.down();
    driver.moveTo({40, 0});
    EXPECT_TRUE(driver.swipe.isDragging());
}

TEST(RouteSwipe, EventsBeforeThePagerIsLaidOutAreIgnored)
{
    SwipeDriver driver;
    driver.down();
    const std::optional<RouteSwipePager> notLaidOut;
    RouteSwipePager empty = driver.pager;
    empty.viewportExtent = 0;
    for (const std::optional<RouteSwipePager>& pager : {notLaidOut, std::optional<RouteSwipePager>(empty)}) {
        driver.clock.advance(16ms);
        EXPECT_TRUE(driver.swipe.pointerMove({1, driver.origin + QPointF(-60, 0), driver.now()}, pager).isEmpty());
        EXPECT_FALSE(driver.swipe.isDragging());
    }
    driver.moveTo({-60, 0});
    driver.moveTo({-260, 0}, 300ms);
    EXPECT_TRUE(driver.swipe.pointerUp({1, {}, driver.now()}, notLaidOut).isEmpty());
    EXPECT_FALSE(driver.swipe.isTracking());
    EXPECT_EQ(RouteSwipe::nearestPage(empty), 0);
}

TEST(RouteSwipe, NearestPageRoundsHalvesAwayFromZeroWithinThePages)
{
    struct Case {
        double pixels;
        int page;
    };
    const Case cases[] = {{0, 0}, {399, 0}, {400, 1}, {1199, 1}, {1200, 2}, {-500, 0}, {9000, 4}};
    for (const Case& c : cases) {
        RouteSwipePager pager{c.pixels, pageWidth, 0, 4 * pageWidth, 5};
        EXPECT_EQ(RouteSwipe::nearestPage(pager), c.page) << c.pixels;
    }
}

TEST(RouteSwipe, ATouchpadSwipeWithScrollPhasesIsOneTouch)
{
    SwipeDriver driver;
    EXPECT_FALSE(driver.wheel({}, Qt::ScrollBegin).consumed);
    EXPECT_FALSE(driver.wheel({-12, 0}, Qt::ScrollUpdate).consumed) << "not claimed within the first 28 px";
    EXPECT_TRUE(driver.swipe.isTracking());
    const RouteSwipeWheelAnswer claimed = driver.wheel({-18, 1}, Qt::ScrollUpdate);
    EXPECT_TRUE(claimed.consumed);
    EXPECT_TRUE(claimed.effects.isEmpty()) << "the claiming event is not applied";
    EXPECT_TRUE(driver.swipe.isDragging());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(driver.wheel({-20, 0}, Qt::ScrollUpdate, 100ms).consumed);
    EXPECT_DOUBLE_EQ(driver.pager.pixels, 2 * pageWidth + 200);
    const RouteSwipeWheelAnswer ended = driver.wheel({}, Qt::ScrollEnd);
    EXPECT_TRUE(ended.consumed);
    ASSERT_TRUE(ended.effects.settleToPage);
    EXPECT_EQ(*ended.effects.settleToPage, 3);
    EXPECT_TRUE(ended.effects.selectionHaptic);
    EXPECT_FALSE(driver.swipe.isTracking());
    // The coasting after it is swallowed and moves nothing; the next scroll is new.
    const RouteSwipeWheelAnswer coasting = driver.wheel({-30, 0}, Qt::ScrollMomentum);
    EXPECT_TRUE(coasting.consumed);
    EXPECT_TRUE(coasting.effects.isEmpty());
    EXPECT_FALSE(driver.wheel({}, Qt::ScrollBegin).consumed);
    EXPECT_FALSE(driver.wheel({0, -30}, Qt::ScrollMomentum).consumed);
    EXPECT_EQ(driver.settles, std::vector<int>{3});
}

TEST(RouteSwipe, ATouchpadScrollThatStartsVerticallyIsThePages)
{
    SwipeDriver driver;
    driver.wheel({}, Qt::ScrollBegin);
    EXPECT_FALSE(driver.wheel({2, -20}, Qt::ScrollUpdate).consumed);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(driver.wheel({-60, 0}, Qt::ScrollUpdate).consumed);
    EXPECT_FALSE(driver.swipe.isTracking());
    EXPECT_TRUE(driver.wheel({}, Qt::ScrollEnd).effects.isEmpty());
    // One that starts sideways and then goes down mostly is the page's too.
    driver.wheel({}, Qt::ScrollBegin);
    driver.wheel({-5, 0}, Qt::ScrollUpdate);
    driver.wheel({0, -40}, Qt::ScrollUpdate);
    driver.wheel({-60, 0}, Qt::ScrollUpdate);
    EXPECT_FALSE(driver.swipe.isDragging());
    EXPECT_TRUE(driver.wheel({}, Qt::ScrollEnd).effects.isEmpty());
    // A mouse wheel (no pixel delta) is never a swipe; nor is a touchpad scroll during a touch.
    EXPECT_FALSE(driver.wheel({}, Qt::NoScrollPhase).consumed);
    driver.down();
    driver.wheel({-100, 0}, Qt::NoScrollPhase);
    EXPECT_FALSE(driver.swipe.isDragging());
    EXPECT_EQ(driver.pager.pixels, 2 * pageWidth);
    EXPECT_TRUE(driver.settles.empty());
}

TEST(RouteSwipe, ATouchpadSwipeWithoutPhasesEndsWhenTheEventsStop)
{
    SwipeDriver driver;
    RouteSwipeWheelAnswer answer;
    for (int i = 0; i < 12; ++i) answer = driver.wheel({-20, 0}, Qt::NoScrollPhase, 100ms);
    EXPECT_TRUE(answer.consumed);
    ASSERT_TRUE(answer.checkQuietAfter);
    EXPECT_EQ(*answer.checkQuietAfter, routeSwipeMetrics::wheelQuietEnd);
    // A check that a later event made stale ends nothing; one after the quiet time ends the swipe.
    driver.clock.advance(*answer.checkQuietAfter - 1ms);
    EXPECT_TRUE(driver.swipe.wheelQuiet(driver.now(), driver.pager).isEmpty());
    EXPECT_TRUE(driver.swipe.isDragging());
    driver.clock.advance(1ms);
    const RouteSwipeEffects ended = driver.swipe.wheelQuiet(driver.now(), driver.pager);
    ASSERT_TRUE(ended.settleToPage);
    EXPECT_EQ(*ended.settleToPage, 3);
    EXPECT_TRUE(ended.selectionHaptic);
    EXPECT_FALSE(driver.swipe.isTracking());
    EXPECT_TRUE(driver.swipe.wheelQuiet(driver.now() + 1s, driver.pager).isEmpty());
}

TEST(RouteSwipe, ATouchpadFlickFlingsAndAScrollWithoutItsEndIsCancelled)
{
    {
        SwipeDriver driver;
        driver.wheel({}, Qt::ScrollBegin);
        driver.wheel({-30, 0}, Qt::ScrollUpdate);
        driver.wheel({-20, 0}, Qt::ScrollUpdate, 20ms);
        const RouteSwipeWheelAnswer ended = driver.wheel({}, Qt::ScrollEnd, 5ms);
        ASSERT_TRUE(ended.effects.settleToPage);
        EXPECT_EQ(*ended.effects.settleToPage, 3);
    }
    // A new scroll that begins while the last one never ended: the old one is cancelled (the same
    // flick does not fling), and the new one is tracked from its own start.
    SwipeDriver driver;
    driver.wheel({}, Qt::ScrollBegin);
    driver.wheel({-30, 0}, Qt::ScrollUpdate);
    driver.wheel({-20, 0}, Qt::ScrollUpdate, 20ms);
    const RouteSwipeWheelAnswer restarted = driver.wheel({}, Qt::ScrollBegin, 5ms);
    ASSERT_TRUE(restarted.effects.settleToPage);
    EXPECT_EQ(*restarted.effects.settleToPage, 2);
    EXPECT_FALSE(restarted.effects.selectionHaptic);
    driver.wheel({-40, 0}, Qt::ScrollUpdate);
    EXPECT_TRUE(driver.swipe.isDragging());
}

}  // namespace
}  // namespace vrex
