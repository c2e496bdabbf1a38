// The route's score: its five cost terms at worked values.
#include "features/generator/domain/RouteScore.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

TEST(RouteScore, termsAtWorkedValues)
{
    struct Case {
        const char* name;
        std::vector<ScoredMove> moves;
        std::array<int, 3> grips;
        RouteCost expected;
    };
    const std::array<double, 3> mix{0.2, 0.5, 0.3};
    const Case cases[] = {
        // No moves: the length term stands at 0.3 and the route is as unfinished as can be.
        {"no moves", {}, {1, 1, 0}, {0.3, 0.3 + 0.0 + 0.3, 0, 0.6, 0.7}},
        // One move 0.1 m short of 0.5 with reach 1 (divisor 0.22), 0.1 m off a 0.2 m half width.
        {"one move", {{0.4, 0.5, 0.1, 0.2, 0.5}}, {0, 3, 0}, {(0.1 / 0.22) * (0.1 / 0.22), 0.2 + 0.5 + 0.3, 0.25, 0.6, 0.2}},
        // Half widths below 0.05 m count as 0.05; past 0.7 of the path nothing is unfinished.
        {"two moves",
         {{0.5, 0.5, 0, 0.3, 0.4}, {0.5, 0.5, 0.1, 0.01, 0.8}},
         {1, 2, 1},
         {0, 0.05 + 0 + 0.05, 2, 0.2, 0}},
        {"three moves", {{0.5, 0.5, 0, 1, 0.2}, {0.5, 0.5, 0, 1, 0.5}, {0.5, 0.5, 0, 1, 0.9}}, {0, 0, 5}, {0, 0.2 + 0.5 + 0.7, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RouteCost cost = routeCost({c.moves, c.grips, mix, 1.0});
        EXPECT_NEAR(cost.lengths, c.expected.lengths, 1e-12);
        EXPECT_NEAR(cost.grips, c.expected.grips, 1e-12);
        EXPECT_NEAR(cost.corridor, c.expected.corridor, 1e-12);
        EXPECT_NEAR(cost.shortness, c.expected.shortness, 1e-12);
        EXPECT_NEAR(cost.unfinished, c.expected.unfinished, 1e-12);
        const double weighted = 2.5 * c.expected.lengths + 1.2 * c.expected.grips + 0.6 * c.expected.corridor
                                + c.expected.shortness + 1.5 * c.expected.unfinished * c.expected.unfinished;
        EXPECT_NEAR(cost.score(), -weighted, 1e-12);
    }
}

}  // namespace
}  // namespace vrex
