// Whether the route page steps through the list the user came from, and the page's layout numbers:
// the photo area's height and aspect, the two columns, when the bar shows the title, the side padding.
#include "core/widgets/layout/Adaptive.h"
#include "features/routes/domain/detail/RouteDetailLayout.h"
#include "features/routes/domain/detail/RoutePaging.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// An order without wall ids belongs to one wall, which must be the wall of the page. An order with
// wall ids may come from elsewhere, and then finding the route id in it is enough.
TEST(RoutePaging, PagesOnlyOverAnOrderOfTwoOrMoreRoutesThatHoldsTheRouteOnItsWall)
{
    const QString wall = QStringLiteral("w1");
    const QStringList three{"r1", "r2", "r3"};
    struct Case {
        const char* name;
        std::optional<RouteOrder> order;
        QString routeId;
        RoutePaging paging;
    };
    // The expected paging holds the route ids, one wall id for each of them, and the index to open
    // on. In the spanning case "r3" and "r4" have no wall id of their own and take the order's
    // wall, here an empty id, so both lists keep the same length. A repeated route opens at index
    // 0, its first place.
    const Case cases[] = {
        {"no order", std::nullopt, "r2", {}},
        {"the opened route alone", RouteOrder{wall, {"r2"}, {}}, "r2", {}},
        {"an order without the route", RouteOrder{wall, three, {}}, "r9", {}},
        {"another wall's order without wall ids", RouteOrder{"w2", three, {}}, "r2", {}},
        {"the wall's order", RouteOrder{wall, three, {}}, "r3", {three, {wall, wall, wall}, 2}},
        {"another wall's order with wall ids", RouteOrder{"w2", three, QStringList{"wa", "wb", "wc"}}, "r1",
         {three, {"wa", "wb", "wc"}, 0}},
        {"a spanning order: entries past its wall ids on the order's wall",
         RouteOrder{"", {"r1", "r2", "r3", "r4"}, QStringList{"wa", "wb"}}, "r4", {{"r1", "r2", "r3", "r4"}, {"wa", "wb", "", ""}, 3}},
        {"a route twice opens on its first place", RouteOrder{wall, {"r1", "r2", "r1"}, {}}, "r1",
         {{"r1", "r2", "r1"}, {wall, wall, wall}, 0}},
        {"an empty spanning order", RouteOrder{"", {}, QStringList{}}, "r1", {}},
    };
    for (const Case& c : cases) {
        const RoutePaging paging = routePagingFor(c.order, wall, c.routeId);
        EXPECT_EQ(paging, c.paging) << c.name;
        // Paging is on exactly when the route list is filled, so a refused order has to come back
        // empty, not as a list of one.
        EXPECT_EQ(paging.isPaging(), !c.paging.routeIds.isEmpty()) << c.name;
    }
}

// One column uses the window's width up to 900; from 1100 the photo gets 0.56 of the width less
// 48. Height is that width divided by the aspect, then held within 240 and 620.
TEST(RouteDetailLayout, PhotoHeightFollowsTheColumnWidthWithin240And620)
{
    struct Case {
        const char* name;
        double window;
        double aspect;
        double height;
    };
    // At 1100 the photo becomes smaller, not larger: with aspect 2, a 1099 window gives 900 / 2 =
    // 450, and one pixel more gives 0.56 x 1052 / 2 = 294.56. In the 800 case 800 / 6 is about 133
    // and is raised to 240.
    const Case cases[] = {
        {"1000 px, 1600 x 1200: 900 / (4/3) = 675", 1000, 1600.0 / 1200.0, 620},
        {"1300 px: 0.56 x 1252 / (4/3)", 1300, 4.0 / 3.0, 525.84},
        {"portrait in 500 px: 666.7", 500, 0.75, 620},
        {"very wide", 800, 6, 240},
        {"one column just below 1100: 900 wide", 1099, 2, 450},
        {"two columns from 1100: 0.56 x 1052", 1100, 2, 294.56},
        {"the columns stop growing at 1480", 2400, 2, 0.56 * 1432 / 2},
        {"600 px, 3:2", 600, 1.5, 400},
        {"an aspect that is not a number takes 4/3", 600, 0, 450},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(routeDetailMainPhotoHeight(c.window, c.aspect), c.height, 1e-9) << c.name;
    }
}

RoutePoint holdAt(double x, double y, int photo)
{
    RoutePoint point;
    point.x = x;
    point.y = y;
    point.photoIndex = photo;
    return point;
}

// The holds decide only for the photo they lie on. Photo indexes start at 0, so index 1 is the
// second photo, and showing index 0 falls back to the measured aspect.
TEST(RouteDetailLayout, TheAreaTakesTheFocusAspectWhenTheShownPhotoHasHolds)
{
    // A tall, narrow column of holds on photo 1 of a landscape photo.
    const QList<RoutePoint> tallOnSecond{holdAt(0.5, 0.1, 1), holdAt(0.52, 0.9, 1)};
    struct Case {
        const char* name;
        int photos;
        int shown;
        std::optional<double> measured;
        double aspect;
    };
    // In the last case the measured 1.5 is present and still loses to the holds. The holds span
    // 0.02 across and 0.8 down, yet the area gets 0.8 and not that extreme ratio.
    const Case cases[] = {
        {"no photos: 4/3", 0, 0, std::nullopt, 4.0 / 3.0},
        {"a photo without holds: its measured aspect", 2, 0, 1.5, 1.5},
        {"not measured yet: 4/3", 2, 0, std::nullopt, 4.0 / 3.0},
        {"a measurement that is no positive number: 4/3", 2, 0, -2.0, 4.0 / 3.0},
        {"tall narrow holds: the focus box's 0.8", 2, 1, 1.5, 0.8},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(routeDetailAreaAspect(c.photos, c.shown, c.measured, tallOnSecond), c.aspect) << c.name;
    }
    // The area's aspect feeds the height: 900 / 0.8 = 1125 is cut to 620, while the 400 window
    // below gives 400 / 0.8 = 500 with no limit reached.
    EXPECT_DOUBLE_EQ(routeDetailMainPhotoHeight(1000, routeDetailAreaAspect(2, 1, 1.5, tallOnSecond)), 620);
    EXPECT_DOUBLE_EQ(routeDetailMainPhotoHeight(400, routeDetailAreaAspect(2, 1, 1.5, tallOnSecond)), 500);
}

// An index past the end shows the last photo and a negative one the first. With no photos the
// answer is 0, not the -1 that "last index" would give.
TEST(RouteDetailLayout, ShownPhotoStaysWithinThePhotos)
{
    EXPECT_EQ(routeDetailShownPhoto(3, 0), 0);
    EXPECT_EQ(routeDetailShownPhoto(4, 2), 1);
    EXPECT_EQ(routeDetailShownPhoto(-1, 2), 0);
    EXPECT_EQ(routeDetailShownPhoto(1, 3), 1);
}

TEST(RouteDetailLayout, TwoColumnsAndTheTitleLimit)
{
    struct Case {
        double window;
        bool twoColumns;
        double width;
        double left;
        double right;
        double titleLimit;  // for a 4/3 photo
    };
    // The widths add up as left + 24 + right + 48, and the total stops at 1480. The columns are
    // computed even for windows that show one. The title limit is a fixed 60 with two columns;
    // with one it is the photo's height plus 40, so 600 / (4/3) = 450 gives 490.
    const Case cases[] = {
        {1099, false, 1099, 0.56 * 1051, 1099 - 48 - 0.56 * 1051 - 24, 620 + 40},
        {1100, true, 1100, 0.56 * 1052, 1100 - 48 - 0.56 * 1052 - 24, 60},
        {1300, true, 1300, 701.12, 1300 - 48 - 701.12 - 24, 60},
        {2000, true, 1480, 0.56 * 1432, 1480 - 48 - 0.56 * 1432 - 24, 60},
        {600, false, 600, 0.56 * 552, 600 - 48 - 0.56 * 552 - 24, 450 + 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(routeDetailHasTwoColumns(c.window), c.twoColumns) << c.window;
        const RouteDetailColumns columns = routeDetailColumns(c.window);
        EXPECT_DOUBLE_EQ(columns.width, c.width) << c.window;
        EXPECT_NEAR(columns.left, c.left, 1e-9) << c.window;
        EXPECT_NEAR(columns.right, c.right, 1e-9) << c.window;
        EXPECT_NEAR(routeDetailTitleLimit(c.window, 4.0 / 3.0), c.titleLimit, 1e-9) << c.window;
    }
}

TEST(RouteDetailLayout, TheKitsSidePaddingCentresTheBlocksAt900)
{
    struct Case {
        double window;
        double padding;
    };
    // Half of what exceeds 900 goes to each side, but never less than 16: at 932 both rules meet
    // at 16, and 1000 gives 50.
    const Case cases[] = {{500, 16}, {900, 16}, {932, 16}, {1000, 50}, {1500, 300}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(contentSidePaddingFor(c.window, routeDetailLayout::contentMaxWidth), c.padding) << c.window;
    }
}

}  // namespace
}  // namespace vrex
