// The generator's tuning functions at their worked values: move lengths by grip, difficulty and
// steepness, the corridor, density, grip shares, the longest move and the foot chances.
#include "features/generator/domain/RouteGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vrex::testing {
namespace {

using G = HoldGrip;

// Unclamped, the gap is (0.2 + 0.5 * t^0.85) times a factor for each of the two grips and one for
// the load. The order of the grips matters: easy gives 1.12 as the hold left but 1.04 as the hold
// reached.
TEST(RouteGeneratorTuning, targetGapFollowsGripDifficultyAndLoad)
{
    struct Case {
        G from;
        G to;
        double t;
        double load;
        // Written as the product of its factors, so a failing row shows which factor moved.
        double expected;
    };
    const Case cases[] = {
        {G::medium, G::medium, 0, 0, 0.2},
        {G::medium, G::medium, 1, 0, 0.7},
        {G::hard, G::hard, 1, 2, 0.7 * 0.92 * 0.88 * 0.616},
        {G::easy, G::easy, 1, -1, 0.7 * 1.12 * 1.04 * 1.12},
        {G::easy, G::easy, 3, -1, 0.7 * 1.12 * 1.04 * 1.12},  // t above 1 is used as 1
        {G::medium, G::medium, 0, 1.4, 0.2 * 0.616},          // the overhang term stops at 1.2
        {G::hard, G::hard, 0, 3, 0.12},                       // 0.2 * 0.92 * 0.88 * 0.616 clamps up to 0.12
        {G::easy, G::medium, 0.5, -0.25, (0.2 + 0.5 * std::pow(0.5, 0.85)) * 1.12 * 1.03},
        {G::medium, G::easy, 1, -5, 0.7 * 1.04 * 1.12},       // the slab bonus stops at 1
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RouteGenerator::targetGap(c.from, c.to, c.t, c.load), c.expected, 1e-12)
            << holdGripText(c.from).toStdString() << " " << holdGripText(c.to).toStdString() << " t " << c.t;
    }
    // The same two products as plain numbers, so an error repeated in the table's factors would
    // still show.
    EXPECT_NEAR(RouteGenerator::targetGap(G::hard, G::hard, 1, 2), 0.3491, 5e-5);
    EXPECT_NEAR(RouteGenerator::targetGap(G::easy, G::easy, 1, -1), 0.9132, 5e-5);
}

TEST(RouteGeneratorTuning, bandHalfIsClampedAndBulgesInTheMiddle)
{
    GeneratorOptions options;
    // With the default options the width is the same at every p, also outside 0..1: 0.9 * 0.22 /
    // 0.8 = 0.2475, where 0.9 is half of 1.8.
    for (double p : {-1.0, 0.0, 0.3, 0.5, 1.0, 2.0}) EXPECT_NEAR(RouteGenerator::bandHalf(options, 1.8, p), 0.2475, 1e-12);
    options.corridor = 0.01;
    // The lower limit is a tenth of the half width: 0.9 * 0.1 = 0.09.
    EXPECT_NEAR(RouteGenerator::bandHalf(options, 1.8, 0.5), 0.09, 1e-12);
    options.corridor = 0.22;
    options.bulge = 0.4;
    // The bulge adds in full at p = 0.5, 0.22 + 0.4 = 0.62, which gives 0.6975; at p = 0 it adds
    // nothing.
    EXPECT_NEAR(RouteGenerator::bandHalf(options, 1.8, 0.5), 0.9 * 0.62 / 0.8, 1e-12);
    EXPECT_NEAR(RouteGenerator::bandHalf(options, 1.8, 0), 0.2475, 1e-12);
    options.corridor = 2;
    // The upper limit is the whole half width, however large the corridor and the bulge are.
    EXPECT_NEAR(RouteGenerator::bandHalf(options, 1.8, 0.5), 0.9, 1e-12);
}

TEST(RouteGeneratorTuning, densityLoadAndLongestMove)
{
    EXPECT_EQ(RouteGenerator::densityScale(0.5), 1.0);
    // The scale is exp(0.5 - density): e^0.5 at 0, 1 at 0.5 and e^-0.5 at 1. A density below 0
    // counts as 0.
    EXPECT_NEAR(RouteGenerator::densityScale(0), 1.6487, 5e-5);
    EXPECT_NEAR(RouteGenerator::densityScale(1), 0.6065, 5e-5);
    EXPECT_EQ(RouteGenerator::densityScale(-3), RouteGenerator::densityScale(0));

    // The angle's share is 1 at 50, so 0.56 is what the height 1.55 contributes; the two limits
    // below are multiplied by the same 0.56.
    EXPECT_NEAR(RouteGenerator::load(50, 1.55), 0.56, 1e-12);
    for (double h : {-1.0, 0.0, 1.55, 4.0, 30.0}) EXPECT_EQ(RouteGenerator::load(0, h), 0.0);
    EXPECT_NEAR(RouteGenerator::load(-80, 1.55), -0.5 * 0.56, 1e-12);  // slabs stop at -0.5
    EXPECT_NEAR(RouteGenerator::load(200, 1.55), 1.4 * 0.56, 1e-12);   // overhangs at 1.4

    EXPECT_EQ(RouteGenerator::maxGap(0), 0.45);
    EXPECT_EQ(RouteGenerator::maxGap(1), 1.0);
    EXPECT_EQ(RouteGenerator::maxGap(-1), 0.45);
    // Halfway between the ends: 0.45 + 0.55 * 0.5.
    EXPECT_NEAR(RouteGenerator::maxGap(0.5), 0.725, 1e-12);

    // The inverse of the medium gap without load times the density scale: 1 / (0.2 * 1) = 5.
    EXPECT_NEAR(RouteGenerator::holdsPerSpan(0, 0.5), 5.0, 1e-12);
    EXPECT_NEAR(RouteGenerator::holdsPerSpan(1, 1), 1 / (0.7 * std::exp(-0.5)), 1e-12);
}

TEST(RouteGeneratorTuning, gripMixSharesByDifficulty)
{
    struct Case {
        double t;
        // Shares are held at 0.01 or more and not rescaled afterwards, so they may add up to more
        // than 1: 0.8758 + 0.1208 + 0.01 = 1.0066 at t = 0.
        std::array<double, 3> expected;
    };
    const Case cases[] = {
        {0, {0.8758, 0.1208, 0.01}},
        {0.5, {0.01, 0.6188, 0.3769}},
        {1, {0.01, 0.01, 0.9949}},
        {5, {0.01, 0.01, 0.9949}},
    };
    for (const Case& c : cases) {
        const auto mix = RouteGenerator::gripMix(c.t);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(mix[i], c.expected[i], 5e-5) << "t " << c.t << " grip " << i;
    }
}

TEST(RouteGeneratorTuning, trackingFootChancesFallWithTheLevel)
{
    struct Case {
        double level;
        double foot;
        double second;
    };
    // The first chance is 1 - 0.1 * (level - 3), kept within 0.05..1: 0.5 at level 8, and at level
    // 15 the -0.2 becomes 0.05. The second has no such floor: it stays at 0.5 through level 5, is
    // 2/7 at 8 and 0 at 12.
    const Case cases[] = {
        {0, 1, 0.5}, {3, 1, 0.5}, {5, 0.8, 0.5}, {8, 0.5, 0.2857}, {12, 0.1, 0}, {15, 0.05, 0}, {3.5, 0.95, 0.5},
    };
    for (const Case& c : cases) {
        const auto [foot, second] = RouteGenerator::trackingFootChances(c.level);
        EXPECT_NEAR(foot, c.foot, 1e-12) << c.level;
        EXPECT_NEAR(second, c.second, 5e-5) << c.level;
    }
}

}  // namespace
}  // namespace vrex::testing
