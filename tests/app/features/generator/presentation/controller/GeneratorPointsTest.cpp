// Generated holds as route holds: the role's type, the marker size by outline area or dot size.

#include "features/generator/presentation/GeneratorPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace vrex {
namespace {

// A square outline around (0.5, 0.5) whose area is that of a disc of radius r.
QList<double> squareOfDiscRadius(double r)
{
    // The square's side is sqrt(pi) * r, so its area equals pi * r * r. For r = 0.0119 half is
    // about 0.0105, and the corners run from about 0.4895 to 0.5105 on both axes.
    const double half = std::sqrt(std::numbers::pi * r * r) / 2;
    return {0.5 - half, 0.5 - half, 0.5 + half, 0.5 - half, 0.5 + half, 0.5 + half, 0.5 - half, 0.5 + half};
}

TEST(GeneratorPointsTest, EveryRoleBecomesItsHoldType)
{
    const std::pair<GenRole, HoldType> cases[] = {
        {GenRole::start, HoldType::start}, {GenRole::move, HoldType::movement}, {GenRole::zone, HoldType::zone},
        {GenRole::top, HoldType::top},     {GenRole::foot, HoldType::feet},     {GenRole::dynoFoot, HoldType::feet},
    };
    for (const auto& [role, type] : cases) EXPECT_EQ(holdTypeOf(role), type) << genRoleText(role).toStdString();
}

TEST(GeneratorPointsTest, TheMarkerSizeFollowsTheOutlineAreaOrTheDotSize)
{
    struct Case {
        std::optional<QList<double>> outline;
        int size;
        HoldMarkerSize expected;
    };
    // The outline radii sit just below and above the two size limits, near 0.012 and 0.028. The
    // first row pairs a small outline with dot size 2, which alone would be large, to prove that
    // an outline overrides the dot size. The sizes -3 and 9 show that values outside 0 to 2 fall
    // to the nearest end.
    const Case cases[] = {
        {squareOfDiscRadius(0.0119), 2, HoldMarkerSize::small},
        {squareOfDiscRadius(0.0121), 0, HoldMarkerSize::medium},
        {squareOfDiscRadius(0.0279), 0, HoldMarkerSize::medium},
        {squareOfDiscRadius(0.0281), 0, HoldMarkerSize::large},
        {std::nullopt, -3, HoldMarkerSize::small},
        {std::nullopt, 0, HoldMarkerSize::small},
        {std::nullopt, 1, HoldMarkerSize::medium},
        {std::nullopt, 2, HoldMarkerSize::large},
        {std::nullopt, 9, HoldMarkerSize::large},
    };
    for (const Case& c : cases) {
        const RoutePoint point = routePointOf(GenPoint{0.25, 0.75, GenRole::move, c.outline, c.size});
        EXPECT_EQ(point.size, c.expected) << (c.outline ? "outline" : "dot") << " " << c.size;
        EXPECT_EQ(point.x, 0.25);
        EXPECT_EQ(point.y, 0.75);
        EXPECT_EQ(point.photoIndex, 0);
        EXPECT_EQ(point.outline, c.outline);
    }
}

TEST(GeneratorPointsTest, AFailedResultHasNoPoints)
{
    // The failed route is given a point on purpose: an empty result then proves that the failure
    // is checked, not just the list. Clearing the failure lets the same point through.
    GeneratedRoute route = GeneratedRoute::failed(GenFailure::cannotBuild, 1, {});
    route.points = {GenPoint{}};
    EXPECT_TRUE(routePointsOf(route).isEmpty());
    route.failure.reset();
    EXPECT_EQ(routePointsOf(route).size(), 1);
}

}  // namespace
}  // namespace vrex
