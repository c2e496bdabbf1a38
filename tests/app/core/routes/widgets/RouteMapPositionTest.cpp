// The route's place on its wall's plan without a screen: the point a press picks, where a position
// lies, and what the keys do.
#include "core/routes/RouteMapPosition.h"

#include <gtest/gtest.h>

using namespace vrex;

TEST(RouteMapPosition, aPositionNeedsBothFractions)
{
    // Both fractions are kept as given; with either one missing the result is empty rather than a
    // position with a default filled in.
    EXPECT_EQ(RouteMapPosition::of(0.25, 0.75), (RouteMapPosition{0.25, 0.75}));
    EXPECT_EQ(RouteMapPosition::of(0.25, std::nullopt), std::nullopt);
    EXPECT_EQ(RouteMapPosition::of(std::nullopt, 0.75), std::nullopt);
    EXPECT_EQ(RouteMapPosition::of(std::nullopt, std::nullopt), std::nullopt);
}

TEST(RouteMapPosition, aPressPicksItsFractionOfThePlanClampedAtTheEdges)
{
    // A plan shown 401 × 201: pixel 400 is its right edge, 200 its bottom one.
    const QSizeF plan(401, 201);
    struct Case {
        const char* name;
        QPointF press;
        RouteMapPosition picked;
    };
    // Each coordinate is divided by the size less one and then clamped to 0 to 1. A press at x =
    // 480.5 gives 480.5 / 400, about 1.2, which becomes 1, while -3 becomes 0. Points between
    // pixels are not rounded: 100.5 / 400 stays 0.25125.
    const Case cases[] = {
        {"top left corner", {0, 0}, {0, 0}},
        {"top right corner", {400, 0}, {1, 0}},
        {"bottom left corner", {0, 200}, {0, 1}},
        {"bottom right corner", {400, 200}, {1, 1}},
        {"middle", {200, 100}, {0.5, 0.5}},
        {"right edge", {400, 50}, {1, 0.25}},
        {"bottom edge", {100, 200}, {0.25, 1}},
        {"left edge", {0, 150}, {0, 0.75}},
        {"top edge", {300, 0}, {0.75, 0}},
        {"beyond the right and bottom", {480.5, 260}, {1, 1}},
        {"before the left and top", {-3, -0.5}, {0, 0}},
        {"between pixels", {100.5, 50.25}, {100.5 / 400, 50.25 / 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RouteMapPosition picked = RouteMapPosition::pickedAt(c.press, plan);
        EXPECT_DOUBLE_EQ(picked.x, c.picked.x);
        EXPECT_DOUBLE_EQ(picked.y, c.picked.y);
    }
    // A plan of one pixel or none has no extent to pick along.
    EXPECT_EQ(RouteMapPosition::pickedAt({0, 0}, QSizeF(1, 0)), (RouteMapPosition{0, 0}));
}

TEST(RouteMapPosition, aPositionLiesAtItsFractionOfThePlanWhateverItsSize)
{
    // Placing multiplies by the full size, whereas picking divides by the size less one. On a plan
    // 401 wide, a press at pixel 100 picks 0.25, which is placed at 100.25, so the two differ by
    // less than a pixel. A fraction of 1 lies on the far edge, one past the last pixel's index.
    const RouteMapPosition position{0.25, 0.8};
    EXPECT_EQ(position.pointIn(QSizeF(400, 200)), QPointF(100, 160));
    EXPECT_EQ(position.pointIn(QSizeF(120, 300)), QPointF(30, 240));
    EXPECT_EQ((RouteMapPosition{1, 1}).pointIn(QSizeF(300, 100)), QPointF(300, 100));
}

TEST(RouteMapPosition, theArrowsMoveByAStepWithinThePlanAndEnterPlacesAFirstDot)
{
    using Pos = std::optional<RouteMapPosition>;
    // An empty result means that the key changes nothing, not that the dot is removed.
    struct Case {
        const char* name;
        Pos current;
        int key;
        bool large;
        Pos after;
    };
    // The small step is 0.02 and the large one 0.1, and y grows downwards, so Up lowers it. A step
    // past an edge is cut short: 0.01 - 0.02 becomes 0. A dot already at the edge yields no
    // result, so a caller can tell that nothing moved. Without a dot, an arrow only places it in
    // the middle and does not also take a step.
    const Case cases[] = {
        {"right", RouteMapPosition{0.5, 0.5}, Qt::Key_Right, false, RouteMapPosition{0.52, 0.5}},
        {"left", RouteMapPosition{0.5, 0.5}, Qt::Key_Left, false, RouteMapPosition{0.48, 0.5}},
        {"up", RouteMapPosition{0.5, 0.5}, Qt::Key_Up, false, RouteMapPosition{0.5, 0.48}},
        {"down, large", RouteMapPosition{0.5, 0.5}, Qt::Key_Down, true, RouteMapPosition{0.5, 0.6}},
        {"left stops at the edge", RouteMapPosition{0.01, 0.3}, Qt::Key_Left, false, RouteMapPosition{0, 0.3}},
        {"down stops at the edge", RouteMapPosition{0.3, 0.95}, Qt::Key_Down, true, RouteMapPosition{0.3, 1}},
        {"nothing left to move", RouteMapPosition{1, 0.3}, Qt::Key_Right, false, std::nullopt},
        {"an arrow without a dot starts in the middle", std::nullopt, Qt::Key_Up, false, RouteMapPosition{0.5, 0.5}},
        {"Enter without a dot", std::nullopt, Qt::Key_Return, false, RouteMapPosition{0.5, 0.5}},
        {"Space without a dot", std::nullopt, Qt::Key_Space, false, RouteMapPosition{0.5, 0.5}},
        {"Enter keeps a dot", RouteMapPosition{0.2, 0.2}, Qt::Key_Enter, false, std::nullopt},
        {"another key", RouteMapPosition{0.2, 0.2}, Qt::Key_A, false, std::nullopt},
        {"another key without a dot", std::nullopt, Qt::Key_Home, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pos after = RouteMapPosition::afterKey(c.current, c.key, c.large);
        // Both must agree on having a result before either is dereferenced below.
        ASSERT_EQ(after.has_value(), c.after.has_value());
        if (!after) continue;
        // Compared with a tolerance because steps such as 0.02 have no exact binary form.
        EXPECT_NEAR(after->x, c.after->x, 1e-12);
        EXPECT_NEAR(after->y, c.after->y, 1e-12);
    }
}

TEST(RouteMapPosition, theRoutesOwnPlanComesFirstThenItsWallsAndABlankOneIsNone)
{
    using Url = std::optional<QString>;
    const Url route = QStringLiteral("https://files.example/route-plan.png");
    const Url wall = QStringLiteral("https://files.example/wall-plan.png");
    struct Case {
        const char* name;
        Url routePlan;
        Url wallPlan;
        Url shown;
    };
    // A plan address of spaces alone counts as blank, so it falls through to the wall's instead of
    // hiding it.
    const Case cases[] = {
        {"both", route, wall, route},
        {"the route's only", route, std::nullopt, route},
        {"the wall's only", std::nullopt, wall, wall},
        {"a blank route plan", QStringLiteral("  "), wall, wall},
        {"neither (or the wall not loaded)", std::nullopt, std::nullopt, std::nullopt},
        {"a blank wall plan", std::nullopt, QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Optionals are compared as a whole, so an empty string returned in place of no value
        // would fail here.
        EXPECT_EQ(routePositionPlanUrl(c.routePlan, c.wallPlan), c.shown);
    }
}
