#include "features/generator/domain/RoutePath.h"

#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/SeededRandom.h"

#include "GeometryFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vrex {
namespace {

using geometrytest::ScriptedRandom;

void expectPoint(const QPointF& actual, double x, double y, double tolerance = 1e-12)
{
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
}

TEST(RoutePath, OnePointIsUsedTwiceWithTheLeastLength)
{
    const RoutePath path(QList<QPointF>{QPointF(1, 2)});
    ASSERT_EQ(path.points().size(), 2);
    EXPECT_EQ(path.lengths(), (QList<double>{0, 0}));
    EXPECT_EQ(path.length(), 1e-6);
    for (double p : {-1.0, 0.0, 0.4, 1.0, 3.0})
        expectPoint(path.at(p), 1, 2);
    const PathProjection projection = path.project(4, 6);
    EXPECT_DOUBLE_EQ(projection.d, 5);
    EXPECT_EQ(projection.t, 0);
}

TEST(RoutePath, AtWalksTheCumulativeLengthAndClampsProgress)
{
    // Segments of 3, 0 (a repeated point) and 4 metres.
    const RoutePath path(QList<QPointF>{QPointF(0, 0), QPointF(3, 0), QPointF(3, 0), QPointF(3, 4)});
    EXPECT_EQ(path.lengths(), (QList<double>{0, 3, 3, 7}));
    EXPECT_EQ(path.length(), 7);
    expectPoint(path.at(0), 0, 0);
    expectPoint(path.at(-1), 0, 0);
    expectPoint(path.at(1), 3, 4);
    expectPoint(path.at(2), 3, 4);
    expectPoint(path.at(1.5 / 7), 1.5, 0);
    expectPoint(path.at(3.0 / 7), 3, 0);
    expectPoint(path.at(5.0 / 7), 3, 2);
}

TEST(RoutePath, ProjectionGivesDistanceAndProgressOfTheNearestPoint)
{
    const RoutePath straight(QList<QPointF>{QPointF(0, 0), QPointF(0, 4)});
    struct Case {
        double x;
        double y;
        double d;
        double t;
    };
    const Case cases[] = {
        {0.7, 2, 0.7, 0.5},    // beside the middle
        {-0.3, 1, 0.3, 0.25},  // the other side
        {0, -2, 2, 0},         // before the start
        {3, 8, 5, 1},          // beyond the end
        {0, 3, 0, 0.75},       // on the path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.x).arg(c.y).toStdString());
        const PathProjection projection = straight.project(c.x, c.y);
        EXPECT_NEAR(projection.d, c.d, 1e-12);
        EXPECT_NEAR(projection.t, c.t, 1e-12);
    }
    // Out and back: (1, 1) is 1 m from both segments; the first wins.
    const RoutePath outAndBack(QList<QPointF>{QPointF(0, 0), QPointF(2, 0), QPointF(0, 0)});
    const PathProjection first = outAndBack.project(1, 1);
    EXPECT_EQ(first.d, 1);
    EXPECT_EQ(first.t, 0.25);
}

TEST(RoutePath, DensifyAddsEighthsAndCatmullRomPassesThroughItsControlPoints)
{
    const QList<QPointF> control{QPointF(0, 0), QPointF(8, 0), QPointF(8, 16), QPointF(0, 24)};
    const QList<QPointF> straight = RoutePath::densify(control);
    ASSERT_EQ(straight.size(), 8 * 3 + 1);
    for (int k = 0; k <= 8; ++k)
        expectPoint(straight[k], k, 0);
    expectPoint(straight[12], 8, 8);
    expectPoint(straight.last(), 0, 24);

    const QList<QPointF> curved = RoutePath::catmullRom(control);
    ASSERT_EQ(curved.size(), 12 * 3 + 1);
    for (int i = 0; i < 4; ++i)
        expectPoint(curved[12 * i], control[i].x(), control[i].y());
    // Halfway along the middle segment: 0.5 * (2 p1 + (p2 - p0) / 2 + (2 p0 - 5 p1 + 4 p2 - p3) / 4
    // + (3 p1 - p0 - 3 p2 + p3) / 8) = (p1 + p2) * 9 / 16 - (p0 + p3) / 16.
    expectPoint(curved[18], 9.0, 7.5);
    EXPECT_EQ(RoutePath::densify({QPointF(1, 1)}).size(), 1);
    EXPECT_EQ(RoutePath::catmullRom({QPointF(1, 1)}).size(), 1);
}

// The local frame's band for the shapes below: left -1, right 2 (w = 3), height 5. With u1 and u2
// of 0.5 the band's inner lines lie at xL = -1 + 0.36 = -0.64 and xR = 2 - 0.36 = 1.64.
constexpr double kLeft = -1;
constexpr double kRight = 2;
constexpr double kHeight = 5;
constexpr double kXL = -0.64;
constexpr double kXR = 1.64;

TEST(RoutePathShape, StraightAndArcShapesUseTheirDrawsAndControlPoints)
{
    struct Case {
        RouteShape shape;
        QList<double> draws;
        QList<QPointF> control;
        bool curved;
    };
    // Jitter of u1 = 0 moves xL by -0.12; u2 = 1 moves xR by +0.12.
    const Case cases[] = {
        {RouteShape::direct, {0.5, 0.5, 0, 1}, {QPointF(-0.25, 0), QPointF(-0.25 + 0.18, kHeight)}, false},
        {RouteShape::direct, {0.5, 0.5, 1, 0}, {QPointF(1.25, 0), QPointF(1.25 - 0.18, kHeight)}, false},
        {RouteShape::diagonalLeft, {0.5, 0.5}, {QPointF(kXR, 0), QPointF(kXL, kHeight)}, false},
        {RouteShape::diagonalRight, {0, 1}, {QPointF(kXL - 0.12, 0), QPointF(kXR + 0.12, kHeight)}, false},
        {RouteShape::arc, {0.5, 0.5},
            {QPointF(kXR, 0), QPointF(kXL, 0.6), QPointF(kXL, 3.4), QPointF(kXR, kHeight)}, true},
        {RouteShape::reverseArc, {0.5, 0.5},
            {QPointF(kXL, 0), QPointF(kXR, 0.6), QPointF(kXR, 3.4), QPointF(kXL, kHeight)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(routeShapeText(c.shape).toStdString());
        ScriptedRandom random(c.draws);
        const RoutePath path = RoutePath::shape(c.shape, random, kLeft, kRight, kHeight);
        EXPECT_EQ(random.drawsTaken, c.draws.size());
        EXPECT_EQ(random.wholesTaken + random.booleansTaken, 0);
        const int step = c.curved ? 12 : 8;
        ASSERT_EQ(path.points().size(), step * (c.control.size() - 1) + 1);
        for (qsizetype i = 0; i < c.control.size(); ++i)
            expectPoint(path.points()[step * i], c.control[i].x(), c.control[i].y());
    }
}

TEST(RoutePathShape, ZigzagAlternatesCornersFromTheDrawnSide)
{
    struct Case {
        int k;
        bool leftFirst;
        QList<double> cornerX;
    };
    const Case cases[] = {
        {0, false, {kXR, kXL, kXR, kXL}},
        {1, true, {kXL, kXR, kXL, kXR, kXL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        ScriptedRandom random({0.5, 0.5}, {c.k}, {c.leftFirst});
        const RoutePath path = RoutePath::shape(RouteShape::zigzag, random, kLeft, kRight, kHeight);
        EXPECT_EQ(random.drawsTaken, 2);
        EXPECT_EQ(random.wholesTaken, 1);
        EXPECT_EQ(random.lastBound, 2);
        EXPECT_EQ(random.booleansTaken, 1);
        const qsizetype corners = c.cornerX.size();
        ASSERT_EQ(path.points().size(), 8 * (corners - 1) + 1);
        for (qsizetype i = 0; i < corners; ++i)
            expectPoint(path.points()[8 * i], c.cornerX[i], kHeight * static_cast<double>(i) / static_cast<double>(corners - 1));
    }
    // Below 0.3 m the zigzag ends at the raised height, the other shapes at the given one.
    ScriptedRandom low({0.5, 0.5}, {0}, {false});
    EXPECT_NEAR(RoutePath::shape(RouteShape::zigzag, low, 0, 1, 0.1).points().last().y(), 0.3, 1e-12);
    ScriptedRandom lowDiagonal({0.5, 0.5});
    EXPECT_EQ(RoutePath::shape(RouteShape::diagonalLeft, lowDiagonal, 0, 1, 0.1).points().last().y(), 0.1);
}

TEST(RoutePathShape, RandomCurveDrawsItsInnerPointsAcrossAndUp)
{
    // k = 1: three inner points at 1/4, 2/4, 3/4 of h, jittered by (uy - 0.5) * 0.18 and clamped.
    ScriptedRandom random({0.5, 0.5, 0.25, 0, 1, 1, 0.5, 0.5, 0, 0.75}, {1});
    const RoutePath path = RoutePath::shape(RouteShape::random, random, kLeft, kRight, kHeight);
    EXPECT_EQ(random.drawsTaken, 10);
    EXPECT_EQ(random.wholesTaken, 1);
    const double span = kXR - kXL;
    const QList<QPointF> control{QPointF(kXL + 0.25 * span, 0), QPointF(kXL, (0.25 + 0.09) * kHeight),
        QPointF(kXR, 0.5 * kHeight), QPointF(kXL + 0.5 * span, (0.75 - 0.09) * kHeight),
        QPointF(kXL + 0.75 * span, kHeight)};
    ASSERT_EQ(path.points().size(), 49);
    for (qsizetype i = 0; i < control.size(); ++i)
        expectPoint(path.points()[12 * i], control[i].x(), control[i].y());

    // k = 0: two inner points, at 1/3 and 2/3 of h before their jitter.
    ScriptedRandom fewer({0.5, 0.5, 0, 0, 0, 0, 0.5, 1}, {0});
    const RoutePath twoInner = RoutePath::shape(RouteShape::random, fewer, 0, 1, 1);
    EXPECT_EQ(fewer.drawsTaken, 8);
    ASSERT_EQ(twoInner.points().size(), 37);
    EXPECT_NEAR(twoInner.points()[12].y(), 1.0 / 3 - 0.09, 1e-12);
    EXPECT_NEAR(twoInner.points()[24].y(), 2.0 / 3, 1e-12);
}

TEST(RoutePathShape, DirectInTheUnitSquareStartsInTheMiddleHalfAndEndsNearItsStart)
{
    SeededRandom random(5);
    for (int i = 0; i < 200; ++i) {
        const RoutePath path = RoutePath::shape(RouteShape::direct, random, 0, 1, 1);
        const QPointF start = path.points().first();
        const QPointF end = path.points().last();
        EXPECT_GE(start.x(), 0.25);
        EXPECT_LE(start.x(), 0.75);
        EXPECT_LE(std::abs(end.x() - start.x()), 0.06);
        EXPECT_EQ(start.y(), 0);
        EXPECT_EQ(end.y(), 1);
    }
}

// A wall of made holds in metres (no template needed): across xm, along-surface sm.
PreparedHold madeHold(int index, double xm, double sm)
{
    PreparedHold hold;
    hold.index = index;
    hold.xm = xm;
    hold.sm = sm;
    return hold;
}

TEST(RoutePathForWall, DrawnPathIsTakenAsItIsWithoutDraws)
{
    PreparedWall wall;
    const QList<QPointF> drawn{QPointF(0, 0), QPointF(0.5, 1), QPointF(0.2, 3)};
    ScriptedRandom random({});
    const RoutePath path = RoutePath::forWall(RouteShape::custom, wall, random, drawn);
    EXPECT_EQ(path.points(), drawn);
    EXPECT_EQ(random.drawsTaken, 0);
}

TEST(RoutePathForWall, CustomWithoutADrawnPathIsLaidAsDirectAfterItsOwnTwoDraws)
{
    PreparedWall wall;
    wall.starts = {madeHold(0, 0, 0)};
    wall.tops = {madeHold(1, 0, 4)};
    wall.holds = wall.starts + wall.tops;
    wall.maxS = 4;
    ScriptedRandom custom({0.9, 0.1, 0.5, 0.5, 0.5, 1});
    const RoutePath path = RoutePath::forWall(RouteShape::custom, wall, custom, {QPointF(1, 1)});
    EXPECT_EQ(custom.drawsTaken, 6);
    ScriptedRandom direct({0.5, 0.5, 0.5, 1});
    EXPECT_EQ(path, RoutePath::forWall(RouteShape::direct, wall, direct, {}));
    // No hands: the band is -0.3..0.3 around the vertical axis, xs = 0 and the end 0.036 right.
    expectPoint(path.points().first(), 0, 0);
    expectPoint(path.points().last(), 0.036, 4);
}

TEST(RoutePathForWall, ShapeIsLaidAlongTheAxisFromStartsToTops)
{
    // Starts around (1, 0.5), tops around (4, 4.5): the axis runs 5 m up and to the right.
    PreparedWall wall;
    wall.starts = {madeHold(0, 0.5, 0.5), madeHold(1, 1.5, 0.5)};
    wall.tops = {madeHold(2, 4, 4.5)};
    for (int i = 0; i < 10; ++i)
        wall.hands.append(madeHold(3 + i, 1 + 0.3 * i + (i % 2 == 0 ? -1.0 : 1.0), 0.5 + 0.4 * i));
    wall.maxS = 4.5;
    ScriptedRandom random({0.5, 0.5});
    const RoutePath path = RoutePath::forWall(RouteShape::diagonalRight, wall, random, {});
    const double ax = 3.0 / 5;
    const double as = 4.0 / 5;

    // The hands' lateral offsets around the axis give the band; recomputed here by hand.
    QList<double> lateral;
    for (const PreparedHold& hand : wall.hands)
        lateral.append((hand.xm - 1) * as - (hand.sm - 0.5) * ax);
    std::sort(lateral.begin(), lateral.end());
    const double lo = lateral[1];  // round(9 * 0.08) = 1
    const double hi = lateral[8];  // round(9 * 0.92) = 8
    ASSERT_GE(hi - lo, 0.6);
    const double w = hi - lo;
    const double xL = lo + 0.12 * w;
    const double xR = hi - 0.12 * w;
    // Local (a, b) is placed at (x0 + ax b + as a, s0 + as b - ax a).
    expectPoint(path.points().first(), 1 + as * xL, 0.5 - ax * xL, 1e-12);
    expectPoint(path.points().last(), 1 + ax * 5 + as * xR, 0.5 + as * 5 - ax * xR, 1e-12);
    EXPECT_EQ(path.points().size(), 9);
}

TEST(RoutePathForWall, NarrowWallsAreWidenedAndCloseEndsGoStraightUp)
{
    // Hands within 0.1 m of the axis; the start and top means only 0.4 m apart.
    PreparedWall wall;
    wall.starts = {madeHold(0, 2, 1)};
    wall.tops = {madeHold(1, 2, 1.4)};
    wall.hands = {madeHold(2, 1.95, 1.1), madeHold(3, 2.05, 1.2), madeHold(4, 2.0, 2.6)};
    wall.maxS = 2.6;
    ScriptedRandom random({0.5, 0.5});
    const RoutePath path = RoutePath::forWall(RouteShape::diagonalRight, wall, random, {});
    // Straight up to max(1 + 0.8, 2.6); the band widened to -0.3..0.3, so xL = -0.228, xR = 0.228.
    expectPoint(path.points().first(), 2 - 0.228, 1);
    expectPoint(path.points().last(), 2 + 0.228, 2.6);

    ScriptedRandom lowRandom({0.5, 0.5});
    wall.maxS = 1.4;
    const RoutePath low = RoutePath::forWall(RouteShape::diagonalLeft, wall, lowRandom, {});
    expectPoint(low.points().last(), 2 - 0.228, 1.8);
}

TEST(RoutePathForWall, WithoutStartsTheLowestFifthOfTheHandsStartsAndWithoutTopsTheHighestLevelEnds)
{
    PreparedWall wall;
    // 20 hands: the lowest four (sm 0.1 .. 0.4) make the start group.
    for (int i = 0; i < 20; ++i)
        wall.hands.append(madeHold(i, i % 2 == 0 ? 0.0 : 2.0, 0.1 * (20 - i)));
    wall.maxS = 5;
    ScriptedRandom random({0.5, 0.5});
    const RoutePath path = RoutePath::forWall(RouteShape::diagonalLeft, wall, random, {});
    // Start (1, 0.25); no tops, so the end is straight above at maxS.
    const QPointF start = path.at(0);
    const QPointF end = path.at(1);
    const double w = 2.0;  // hands at lateral -1 and +1
    EXPECT_NEAR(start.x(), 1 + (1 - 0.12 * w), 1e-12);
    EXPECT_NEAR(start.y(), 0.25, 1e-12);
    EXPECT_NEAR(end.x(), 1 + (-1 + 0.12 * w), 1e-12);
    EXPECT_NEAR(end.y(), 5, 1e-12);

    // No holds at all: the start at the spread's middle (0) and the base, straight up 0.8 m.
    PreparedWall empty;
    ScriptedRandom emptyRandom({0.5, 0.5, 0.5, 0.5});
    const RoutePath bare = RoutePath::forWall(RouteShape::direct, empty, emptyRandom, {});
    expectPoint(bare.at(0), 0, 0);
    expectPoint(bare.at(1), 0, 0.8);
}

}  // namespace
}  // namespace vrex
