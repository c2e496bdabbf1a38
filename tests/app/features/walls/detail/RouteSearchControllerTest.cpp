// The route search's controller from synthetic scroll notifications: the pull past the top that
// shows the bar, the loads near and past the end (once per length of content, once per stretch),
// the resets at every start and end, what nested and sideways scrolling never do; and its shown
// flag, query and focus requests.
#include "features/walls/presentation/detail/RouteSearchController.h"
#include "platform/scopes/Haptics.h"
#include "tests/support/EventLoop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using SearchKind = ScrollNotification::Kind;

ScrollNotification searchNote(SearchKind kind)
{
    ScrollNotification n;
    n.kind = kind;
    n.maxExtent = 2000;
    n.viewport = 800;
    return n;
}
ScrollNotification pulled(double overscroll, bool fromDrag = true)
{
    ScrollNotification n = searchNote(SearchKind::overscroll);
    n.overscroll = overscroll;
    n.fromDrag = fromDrag;
    n.pixels = overscroll < 0 ? 0 : n.maxExtent;
    return n;
}
ScrollNotification movedTo(double pixels, double delta, double maxExtent = 2000, bool fromDrag = true)
{
    ScrollNotification n = searchNote(SearchKind::update);
    n.pixels = pixels;
    n.scrollDelta = delta;
    n.maxExtent = maxExtent;
    n.fromDrag = fromDrag;
    return n;
}

class RouteSearchControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scopes::Haptics::setObserver([this](scopes::HapticKind kind) {
            if (kind == scopes::HapticKind::selectionClick) ++clicks;
        });
    }
    void TearDown() override { scopes::Haptics::setObserver({}); }

    void feed(std::initializer_list<ScrollNotification> notes)
    {
        for (const ScrollNotification& n : notes) EXPECT_FALSE(search.onScroll(n));
    }

    RouteSearchController search;
    int clicks = 0;
};

TEST_F(RouteSearchControllerTest, aPullOf56PastTheTopShowsTheBarOnceWithAClick)
{
    QSignalSpy changed(&search, &RouteSearchController::changed);
    feed({searchNote(SearchKind::start), pulled(-30)});
    EXPECT_FALSE(search.isVisible());
    feed({pulled(-26)});
    EXPECT_TRUE(search.isVisible());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changed.count(), 1);
    // Pulling again does nothing more.
    feed({pulled(-80), searchNote(SearchKind::end), searchNote(SearchKind::start), pulled(-80)});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(RouteSearchControllerTest, thePullCountsWithinOneGestureFromTheHandOnly)
{
    feed({searchNote(SearchKind::start), pulled(-40), searchNote(SearchKind::end), searchNote(SearchKind::start), pulled(-40)});
    EXPECT_FALSE(search.isVisible());
    feed({pulled(-100, false)});  // momentum is no pull
    EXPECT_FALSE(search.isVisible());
    // A page that bounces reports the pull as its position past the top.
    ScrollNotification bounced = movedTo(-56, -10);
    feed({bounced});
    EXPECT_TRUE(search.isVisible());
}

TEST_F(RouteSearchControllerTest, nearingTheEndLoadsOncePerLengthOfContent)
{
    QSignalSpy requests(&search, &RouteSearchController::loadMoreRequestsChanged);
    feed({searchNote(SearchKind::start), movedTo(1700, 40)});  // 300 left: not yet
    EXPECT_EQ(search.loadMoreRequests(), 0);
    feed({movedTo(1750, 50)});
    EXPECT_EQ(search.loadMoreRequests(), 1);
    feed({movedTo(1900, 150), movedTo(1800, -100), movedTo(1950, 150), searchNote(SearchKind::end)});
    EXPECT_EQ(search.loadMoreRequests(), 1);
    // More routes lengthened the page: the next approach asks again.
    feed({searchNote(SearchKind::start), movedTo(2800, 850, 3000)});
    EXPECT_EQ(search.loadMoreRequests(), 2);
    EXPECT_EQ(requests.count(), 2);
    EXPECT_EQ(requests.last().at(0).toInt(), 2);
    // Moving back up near the end asks nothing.
    feed({movedTo(2790, -10, 3100)});
    EXPECT_EQ(search.loadMoreRequests(), 2);
}

TEST_F(RouteSearchControllerTest, aPullPastTheEndLoadsEvery48)
{
    feed({searchNote(SearchKind::start), pulled(30), pulled(17)});
    EXPECT_EQ(search.loadMoreRequests(), 0);
    feed({pulled(1)});
    EXPECT_EQ(search.loadMoreRequests(), 1);
    feed({pulled(47), searchNote(SearchKind::end), searchNote(SearchKind::start), pulled(47)});
    EXPECT_EQ(search.loadMoreRequests(), 1);  // the end reset the pull
    feed({pulled(1)});
    EXPECT_EQ(search.loadMoreRequests(), 2);
}

TEST_F(RouteSearchControllerTest, aLongStretchPastTheEndLoadsOnceUntilTheScrollEnds)
{
    // Without auto-loading in the way: the length was asked for already.
    feed({searchNote(SearchKind::start), movedTo(1990, 10)});
    ASSERT_EQ(search.loadMoreRequests(), 1);
    feed({movedTo(2040, 50), movedTo(2048, 8)});
    EXPECT_EQ(search.loadMoreRequests(), 2);
    feed({movedTo(2100, 52), movedTo(2300, 200)});
    EXPECT_EQ(search.loadMoreRequests(), 2);
    feed({searchNote(SearchKind::end), searchNote(SearchKind::start), movedTo(2060, -240)});
    EXPECT_EQ(search.loadMoreRequests(), 3);
}

TEST_F(RouteSearchControllerTest, nestedAndSidewaysScrollingNeverShowsNorLoads)
{
    ScrollNotification nested = pulled(-200);
    nested.depth = 1;
    ScrollNotification nestedEnd = movedTo(1990, 100);
    nestedEnd.depth = 2;
    ScrollNotification sideways = pulled(-200);
    sideways.axis = Qt::Horizontal;
    ScrollNotification sidewaysEnd = pulled(100);
    sidewaysEnd.axis = Qt::Horizontal;
    feed({searchNote(SearchKind::start), nested, nestedEnd, sideways, sidewaysEnd});
    EXPECT_FALSE(search.isVisible());
    EXPECT_EQ(search.loadMoreRequests(), 0);
    // A nested end does not reset the page's own pull either.
    ScrollNotification innerEnd = searchNote(SearchKind::end);
    innerEnd.depth = 1;
    feed({pulled(-40), innerEnd, pulled(-20)});
    EXPECT_TRUE(search.isVisible());
}

TEST_F(RouteSearchControllerTest, aBlankQuerySearchesNothingAndHidingEmptiesIt)
{
    QSignalSpy changed(&search, &RouteSearchController::changed);
    QSignalSpy unfocus(&search, &RouteSearchController::unfocusRequested);
    search.hide();  // hidden and empty: nothing
    EXPECT_EQ(changed.count(), 0);
    search.show();
    search.setQuery(QStringLiteral("   "));
    EXPECT_FALSE(search.isSearching());
    search.setQuery(QStringLiteral("   "));  // the same text: no change
    EXPECT_EQ(changed.count(), 2);
    search.setQuery(QStringLiteral(" 6a "));
    EXPECT_TRUE(search.isSearching());
    search.clear();
    EXPECT_TRUE(search.isVisible());
    EXPECT_EQ(search.query(), QString());
    search.setQuery(QStringLiteral("crimp"));
    search.hide();
    EXPECT_FALSE(search.isVisible());
    EXPECT_EQ(search.query(), QString());
    EXPECT_FALSE(search.isSearching());
    EXPECT_EQ(unfocus.count(), 1);
}

TEST_F(RouteSearchControllerTest, showAndFocusAsksForTheFocusAfterTheTurnWhileStillShown)
{
    QSignalSpy focus(&search, &RouteSearchController::focusRequested);
    search.showAndFocus();
    EXPECT_TRUE(search.isVisible());
    EXPECT_EQ(focus.count(), 0);
    testing::drainEvents();
    EXPECT_EQ(focus.count(), 1);
    search.hide();
    search.showAndFocus();
    search.hide();
    testing::drainEvents();
    EXPECT_EQ(focus.count(), 1);
}

}  // namespace
}  // namespace vrex
