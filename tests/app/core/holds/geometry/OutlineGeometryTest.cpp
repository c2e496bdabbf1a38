#include "core/holds/geometry/OutlineGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using vrex::closeAndSmooth;
using vrex::compactOutline;
using vrex::polygonArea;
using vrex::polygonContains;
using vrex::roundToDecimals;
using vrex::smoothRing;

namespace {

const QList<double> kUnitSquare{0, 0, 1, 0, 1, 1, 0, 1};

// A regular polygon of `count` points round (cx, cy), starting at angle 0, counter-clockwise in
// maths terms.
QList<double> regularPolygon(int count, double cx, double cy, double radius)
{
    QList<double> flat;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * i / count;
        flat << cx + radius * std::cos(angle) << cy + radius * std::sin(angle);
    }
    return flat;
}

// A square stroke of side `side` at (x, y), walked with `perSide` points on each side.
QList<double> squareStroke(double x, double y, double side, int perSide)
{
    QList<double> flat;
    const double step = side / perSide;
    for (int i = 0; i < perSide; ++i) flat << x + i * step << y;
    for (int i = 0; i < perSide; ++i) flat << x + side << y + i * step;
    for (int i = 0; i < perSide; ++i) flat << x + side - i * step << y + side;
    for (int i = 0; i < perSide; ++i) flat << x << y + side - i * step;
    return flat;
}

double distance(double ax, double ay, double bx, double by)
{
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

// ---- polygonContains ----------------------------------------------------------------------------

struct ContainsCase {
    const char* name;
    QList<double> outline;
    double x;
    double y;
    bool inside;
};

TEST(OutlineGeometry, polygonContainsFollowsTheEvenOddRule)
{
    const QList<double> lShape{0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2};
    // Two triangles touching at (1, 1): each half is inside, the crossing point's neighbourhood not.
    const QList<double> bowTie{0, 0, 2, 2, 2, 0, 0, 2};
    // Two nested squares traced as one ring: the inner square is a hole by the even-odd rule.
    const QList<double> withHole{0, 0, 4, 0, 4, 4, 0, 4, 0, 0, 1, 1, 1, 3, 3, 3, 3, 1, 1, 1};
    const ContainsCase cases[] = {
        {"empty outline", {}, 0.5, 0.5, false},
        {"two points", {0, 0, 1, 1}, 0.5, 0.5, false},
        {"two points and an odd element", {0, 0, 1, 1, 0.5}, 0.5, 0.5, false},
        {"inside the unit square", kUnitSquare, 0.5, 0.5, true},
        {"right of the unit square", kUnitSquare, 1.5, 0.5, false},
        {"above the unit square", kUnitSquare, 0.5, -0.1, false},
        {"unit square, trailing odd element ignored", kUnitSquare + QList<double>{7}, 0.5, 0.5, true},
        {"unit square clockwise", {0, 0, 0, 1, 1, 1, 1, 0}, 0.25, 0.75, true},
        // On the left edge the crossing is not strictly right of the point... it is the point.
        {"on the left edge", kUnitSquare, 0, 0.5, true},
        {"on the right edge", kUnitSquare, 1, 0.5, false},
        {"in the L's arm", lShape, 0.5, 1.5, true},
        {"in the L's notch", lShape, 1.5, 1.5, false},
        {"bow tie, left half", bowTie, 0.2, 1, true},
        {"bow tie, above the crossing", bowTie, 1, 0.2, false},
        {"in the hole", withHole, 2, 2, false},
        {"in the ring round the hole", withHole, 0.5, 2, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(polygonContains(c.outline, c.x, c.y), c.inside) << c.name;
    }
}

// ---- polygonArea --------------------------------------------------------------------------------

TEST(OutlineGeometry, polygonAreaIsTheShoelaceAreaInEitherWinding)
{
    struct Case {
        const char* name;
        QList<double> outline;
        double area;
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"one point", {0.3, 0.4}, 0},
        {"two points", {0, 0, 1, 1}, 0},
        {"unit square", kUnitSquare, 1},
        {"unit square clockwise", {0, 0, 0, 1, 1, 1, 1, 0}, 1},
        {"right triangle", {0, 0, 1, 0, 0, 1}, 0.5},
        {"right triangle clockwise", {0, 0, 0, 1, 1, 0}, 0.5},
        {"trailing odd element ignored", {0, 0, 1, 0, 0, 1, 5}, 0.5},
        {"L shape", {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}, 3},
        {"square of side 0.004", {0.1, 0.1, 0.104, 0.1, 0.104, 0.104, 0.1, 0.104}, 1.6e-5},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(polygonArea(c.outline), c.area, 1e-15) << c.name;
    }
}

// ---- closeAndSmooth -----------------------------------------------------------------------------

TEST(OutlineGeometry, closeAndSmoothRefusesShortSmallAndDegenerateStrokes)
{
    struct Case {
        const char* name;
        QList<double> stroke;
    };
    QList<double> fiveKept = regularPolygon(5, 0.5, 0.5, 0.2);
    // Three more points, each within 0.001 of the last kept one (the fifth point).
    const double lx = fiveKept[8];
    const double ly = fiveKept[9];
    fiveKept << lx + 0.0005 << ly << lx << ly + 0.0009 << lx - 0.0007 << ly - 0.0007;
    QList<double> withNaN = regularPolygon(30, 0.5, 0.5, 0.2);
    withNaN[7] = std::nan("");
    const Case cases[] = {
        {"empty", {}},
        {"seven points, however large", regularPolygon(7, 0.5, 0.5, 0.4)},
        {"eight points, three of them near-duplicates", fiveKept},
        {"square of side 0.004 (area below 2e-5)", squareStroke(0.2, 0.2, 0.004, 3)},
        {"a straight line (no area)", {0, 0, 0.1, 0.1, 0.2, 0.2, 0.3, 0.3, 0.4, 0.4, 0.5, 0.5, 0.6, 0.6, 0.7, 0.7}},
        {"all on one spot", QList<double>(40, 0.5)},
        {"a coordinate that is not a number", withNaN},
    };
    ASSERT_EQ(fiveKept.size(), 16);
    for (const auto& c : cases) {
        EXPECT_FALSE(closeAndSmooth(c.stroke, 40).has_value()) << c.name;
    }
}

TEST(OutlineGeometry, closeAndSmoothPointCountFollowsKeptPointsAndLimit)
{
    struct Case {
        const char* name;
        QList<double> stroke;
        int limit;
        qsizetype points;
    };
    // Steps of about 0.0005 along a circle: each point is within 0.001 of the one before it, so only
    // every second one is kept when each is compared with the last kept point (300 of 600).
    const QList<double> fineSteps = regularPolygon(600, 0.5, 0.5, 0.05);
    const Case cases[] = {
        {"square of side 0.005 (area 2.5e-5)", squareStroke(0.2, 0.2, 0.005, 3), 40, 10},
        {"30 kept points", regularPolygon(30, 0.5, 0.5, 0.2), 40, 15},
        {"200 kept points, limit 40", regularPolygon(200, 0.5, 0.5, 0.2), 40, 40},
        {"200 kept points, limit 24", regularPolygon(200, 0.5, 0.5, 0.2), 24, 24},
        {"8 kept points", regularPolygon(8, 0.5, 0.5, 0.2), 40, 10},
        {"21 kept points", regularPolygon(21, 0.5, 0.5, 0.2), 40, 10},
        {"23 kept points", regularPolygon(23, 0.5, 0.5, 0.2), 40, 11},
        {"600 points of which 300 are kept", fineSteps, 1000, 150},
    };
    for (const auto& c : cases) {
        const auto outline = closeAndSmooth(c.stroke, c.limit);
        ASSERT_TRUE(outline.has_value()) << c.name;
        EXPECT_EQ(outline->size(), 2 * c.points) << c.name;
    }
}

// A regular polygon stays regular under the circular moving average: one pass with half-window w
// scales its radius by (1 + 2 sum cos(2 pi o / n)) / (2w + 1), o = 1..w. The first resampled point is
// the first smoothed point, so its distance from the centre shows which half-window was used.
TEST(OutlineGeometry, closeAndSmoothHalfWindowGrowsWithTheKeptPoints)
{
    struct Case {
        int kept;
        int halfWindow;
    };
    const Case cases[] = {{8, 1}, {23, 1}, {24, 2}, {39, 2}, {40, 3}, {55, 3}, {56, 4}, {200, 4}};
    for (const auto& c : cases) {
        const double radius = 0.3;
        const auto outline = closeAndSmooth(regularPolygon(c.kept, 0.5, 0.5, radius), 1000);
        ASSERT_TRUE(outline.has_value()) << c.kept;
        double factor = 1;
        for (int o = 1; o <= c.halfWindow; ++o) factor += 2 * std::cos(2 * std::numbers::pi * o / c.kept);
        factor /= 2 * c.halfWindow + 1;
        EXPECT_NEAR(distance((*outline)[0], (*outline)[1], 0.5, 0.5), radius * factor * factor, 1e-12) << c.kept;
        // The first point stays on the first vertex's ray.
        EXPECT_NEAR((*outline)[1], 0.5, 1e-12) << c.kept;
    }
}

TEST(OutlineGeometry, closeAndSmoothSpacesPointsEvenlyAndClampsToThePhoto)
{
    // A circle that runs past the right and top edges.
    const auto outline = closeAndSmooth(regularPolygon(120, 0.9, 0.05, 0.3), 40);
    ASSERT_TRUE(outline.has_value());
    ASSERT_EQ(outline->size(), 80);
    bool touchedRight = false;
    bool touchedTop = false;
    for (qsizetype i = 0; i < outline->size(); ++i) {
        EXPECT_GE((*outline)[i], 0.0);
        EXPECT_LE((*outline)[i], 1.0);
        if (i % 2 == 0 && (*outline)[i] == 1.0) touchedRight = true;
        if (i % 2 == 1 && (*outline)[i] == 0.0) touchedTop = true;
    }
    EXPECT_TRUE(touchedRight);
    EXPECT_TRUE(touchedTop);

    // Inside the photo the resampled points lie at equal arc length on the smoothed ring.
    const auto inside = closeAndSmooth(regularPolygon(90, 0.5, 0.5, 0.3), 40);
    ASSERT_TRUE(inside.has_value());
    const qsizetype n = inside->size() / 2;
    const double first = distance((*inside)[0], (*inside)[1], (*inside)[2], (*inside)[3]);
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype j = (i + 1) % n;
        EXPECT_NEAR(distance((*inside)[2 * i], (*inside)[2 * i + 1], (*inside)[2 * j], (*inside)[2 * j + 1]), first,
                    1e-3 * first)
            << i;
    }
}

TEST(OutlineGeometry, closeAndSmoothLeavesItsInputAlone)
{
    const QList<double> stroke = regularPolygon(30, 0.5, 0.5, 0.2);
    const QList<double> before = stroke;
    const auto outline = closeAndSmooth(stroke, 40);
    ASSERT_TRUE(outline.has_value());
    EXPECT_EQ(stroke, before);
    EXPECT_FALSE(outline->isSharedWith(stroke));
}

TEST(OutlineGeometry, closeAndSmoothWithALimitBelowATriangleGivesNone)
{
    EXPECT_FALSE(closeAndSmooth(regularPolygon(30, 0.5, 0.5, 0.2), 2).has_value());
    EXPECT_FALSE(closeAndSmooth(regularPolygon(30, 0.5, 0.5, 0.2), -5).has_value());
    const auto three = closeAndSmooth(regularPolygon(30, 0.5, 0.5, 0.2), 3);
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ(three->size(), 6);
}

// ---- smoothRing ---------------------------------------------------------------------------------

TEST(OutlineGeometry, smoothRingOfOneSpotMapsItsCellToTheBox)
{
    // All points on cell (3, 2) of a 7 x 6 grid (inner 5 x 4): no perimeter, no push (d = 0).
    const QList<double> ring{3, 2, 3, 2, 3, 2, 3, 2};
    const QList<double> outline = smoothRing(ring, 7, 6, 3, 2);
    ASSERT_EQ(outline.size(), 20);
    for (qsizetype i = 0; i < outline.size(); i += 2) {
        EXPECT_DOUBLE_EQ(outline[i], (3 + 0.5 - 1) / 5.0);
        EXPECT_DOUBLE_EQ(outline[i + 1], (2 + 0.5 - 1) / 4.0);
    }
}

TEST(OutlineGeometry, smoothRingPushesEachPointOutwardFromTheCentroid)
{
    // A diamond of radius 1 round (2, 2): perimeter 5.66 gives half-window 1, and each pass of the
    // average over 4 points shrinks it to a third; two passes leave radius 1/9, 10 points.
    const QList<double> ring{2, 1, 3, 2, 2, 3, 1, 2};
    const QList<double> outline = smoothRing(ring, 5, 5, 2, 2);
    ASSERT_EQ(outline.size(), 20);
    EXPECT_NEAR(outline[0], (2 + 0.5 - 1) / 3.0, 1e-12);
    EXPECT_NEAR(outline[1], (2 - 1.0 / 9 + 0.5 - 0.8 - 1) / 3.0, 1e-12);
    // Back in cell units every point sits 0.8 further out than on the smoothed diamond.
    for (qsizetype i = 0; i < outline.size(); i += 2) {
        const double px = outline[i] * 3 + 1 - 0.5;
        const double py = outline[i + 1] * 3 + 1 - 0.5;
        const double d = distance(px, py, 2, 2);
        EXPECT_GE(d, 0.8 + 1.0 / (9 * std::numbers::sqrt2) - 1e-12) << i;
        EXPECT_LE(d, 0.8 + 1.0 / 9 + 1e-12) << i;
    }
}

TEST(OutlineGeometry, smoothRingKeepsBetweenTenAndFiftySixPoints)
{
    struct Case {
        const char* name;
        QList<double> ring;
        int grid;
        qsizetype points;
    };
    // A long square contour: perimeter 4 * 90 = 360, after smoothing still far above 3 * 56.
    QList<double> bigSquare;
    for (int i = 1; i < 91; ++i) bigSquare << i << 1;
    for (int i = 1; i < 91; ++i) bigSquare << 91 << i;
    for (int i = 91; i > 1; --i) bigSquare << i << 91;
    for (int i = 91; i > 1; --i) bigSquare << 1 << i;
    // A circle of radius 12 cells: perimeter about 75, giving 25 points.
    QList<double> circle = regularPolygon(120, 20, 20, 12);
    const Case cases[] = {
        {"four cells", {2, 1, 3, 2, 2, 3, 1, 2}, 5, 10},
        {"square of 90 cells a side", bigSquare, 93, 56},
        {"circle of radius 12", circle, 42, 25},
    };
    for (const auto& c : cases) {
        const QList<double> outline = smoothRing(c.ring, c.grid, c.grid, c.grid / 2.0, c.grid / 2.0);
        EXPECT_EQ(outline.size(), 2 * c.points) << c.name;
    }
    EXPECT_TRUE(smoothRing({}, 10, 10, 5, 5).isEmpty());
    EXPECT_TRUE(smoothRing({1, 1, 2, 2}, 2, 10, 1, 1).isEmpty());
}

// ---- compactOutline -----------------------------------------------------------------------------

QList<double> numberedOutline(int count)
{
    QList<double> flat;
    for (int i = 0; i < count; ++i) flat << i / 1000.0 + 0.00049 << 0.5 + i / 10000.0;
    return flat;
}

TEST(OutlineGeometry, compactOutlineSamplesEvenlyAtThreeDecimals)
{
    struct Case {
        int points;
        qsizetype expected;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {10, 10}, {24, 24}, {25, 24}, {100, 24}, {1000, 24}};
    for (const auto& c : cases) {
        const QList<double> outline = numberedOutline(c.points);
        const QList<double> compact = compactOutline(outline);
        ASSERT_EQ(compact.size(), 2 * c.expected) << c.points;
        // The positions taken advance by n / 24 accumulated by repeated addition.
        const double step = c.points > 24 ? c.points / 24.0 : 1.0;
        double p = 0;
        for (qsizetype k = 0; k < c.expected; ++k, p += step) {
            const auto i = static_cast<qsizetype>(std::floor(p));
            EXPECT_EQ(compact[2 * k], roundToDecimals(outline[2 * i], 3)) << c.points << " point " << k;
            EXPECT_EQ(compact[2 * k + 1], roundToDecimals(outline[2 * i + 1], 3)) << c.points << " point " << k;
        }
    }
    // The first point is point 0, rounded: 0.00049 -> 0, 0.5 -> 0.5.
    const QList<double> compact = compactOutline(numberedOutline(100));
    EXPECT_EQ(compact[0], 0.0);
    EXPECT_EQ(compact[1], 0.5);
    // Point 4 (floor of 100 / 24) comes second: 0.00449 -> 0.004, 0.5004 -> 0.5.
    EXPECT_EQ(compact[2], 0.004);
    EXPECT_EQ(compact[3], 0.5);
    // A trailing odd element is ignored.
    EXPECT_EQ(compactOutline(numberedOutline(10) + QList<double>{0.3}), compactOutline(numberedOutline(10)));
}

TEST(OutlineGeometry, roundingGoesThroughFixedFormatting)
{
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    // Each decimal value is the nearest double to its decimal text, so the digit after the last kept one
    // is not exactly 5: 1.0005 is slightly below, 0.12345 slightly above.
    const Case cases[] = {
        {1.0005, 3, 1.0},       {0.12345, 4, 0.1235}, {2.675, 2, 2.67},  {0.33335, 4, 0.3333},
        {0.99996, 4, 1.0},      {0.0005, 3, 0.001},
        // Exact ties (binary fractions) round away from zero, never to even.
        {0.0625, 3, 0.063},     {0.03125, 4, 0.0313}, {0.5, 0, 1.0},     {2.5, 0, 3.0},
        {-0.0625, 3, -0.063},   {0.1875, 3, 0.188},   {0.28125, 4, 0.2813},
        {0.123456789, 4, 0.1235}, {-0.25, 1, -0.3},   {0, 4, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundToDecimals(c.value, c.decimals), c.rounded) << c.value << " to " << c.decimals;
    }
    // Rounded to zero from below it is a plain zero, not a negative one.
    EXPECT_FALSE(std::signbit(roundToDecimals(-0.0004, 3)));
    EXPECT_TRUE(std::isnan(roundToDecimals(std::nan(""), 3)));
}

}  // namespace
