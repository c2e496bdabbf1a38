// Spreading markers apart and their grade colours: the pushes and passes, coincident markers, the
// clamp and its exceptions, and the colour bands.
#include "core/walls/map/MarkerSpread.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vrex {
namespace {

// Checks spreadMarkers and gradeMarkerColor as plain functions, with positions and colours worked
// out by hand. The spreading tests go from one pair and its single push, through coincident
// markers, to the clamp that keeps two or more markers half a marker inside the box, and end with
// markers that need no push. The colour test sends grades in both scales through the bands and
// then fixes the colour values themselves.
double distanceOf(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

TEST(MarkerSpreadTest, twoMarkersTenApartEndSeventeenPointFourApartAfterOnePush)
{
    // With a marker size of 20 the pair has to reach 17.4. It is 10 apart, so the missing 7.4 is
    // shared as 3.7 each: 50 − 3.7 = 46.3 and 60 + 3.7 = 63.7.
    const std::vector<QPointF> in{{50, 50}, {60, 50}};
    const std::vector<QPointF> out = spreadMarkers(in, QSizeF(200, 200), 20);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].x(), 46.3, 1e-9);
    EXPECT_NEAR(out[0].y(), 50, 1e-9);
    EXPECT_NEAR(out[1].x(), 63.7, 1e-9);
    EXPECT_NEAR(out[1].y(), 50, 1e-9);
    EXPECT_NEAR(distanceOf(out[0], out[1]), 17.4, 1e-9);
    // The input stays as it was.
    EXPECT_EQ(in[0], QPointF(50, 50));
}

TEST(MarkerSpreadTest, coincidentMarkersLeaveAlongTheirPairsAngleInTwoPushes)
{
    const std::vector<QPointF> out = spreadMarkers({{50, 50}, {50, 50}}, QSizeF(200, 200), 20);
    ASSERT_EQ(out.size(), 2u);
    // Each marker ends 8.7 from the common spot, half of 17.4: 8.7 · cos 0.7 = 6.654 across and
    // 8.7 · sin 0.7 = 5.605 down. The expected values are rounded to three decimals, hence the
    // wider tolerance here than for the distance and the angle.
    EXPECT_NEAR(out[0].x(), 43.346, 5e-4);
    EXPECT_NEAR(out[0].y(), 44.395, 5e-4);
    EXPECT_NEAR(out[1].x(), 56.654, 5e-4);
    EXPECT_NEAR(out[1].y(), 55.605, 5e-4);
    EXPECT_NEAR(distanceOf(out[0], out[1]), 17.4, 1e-9);
    // Along 0.7 rad, not along the golden angle rounded to 2.4 or anything else.
    EXPECT_NEAR(std::atan2(out[1].y() - out[0].y(), out[1].x() - out[0].x()), 0.7, 1e-9);
}

TEST(MarkerSpreadTest, oneMarkerIsNeverClampedAndTwoOrMoreAlwaysAre)
{
    const std::vector<QPointF> one = spreadMarkers({{5, 5}}, QSizeF(200, 200), 20);
    ASSERT_EQ(one.size(), 1u);
    // A clamp would have moved it to (10, 10), half a marker from the edges.
    EXPECT_EQ(one[0], QPointF(5, 5));
    EXPECT_TRUE(spreadMarkers({}, QSizeF(200, 200), 20).empty());

    // Far apart (no push), still clamped half a marker inside.
    const std::vector<QPointF> two = spreadMarkers({{5, 5}, {199, 150}, {100, -40}}, QSizeF(200, 160), 20);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[0], QPointF(10, 10));
    EXPECT_EQ(two[1], QPointF(190, 150));
    // In a box 200 × 160 the centres may lie in 10 to 190 across and 10 to 150 down, so −40 comes
    // up to 10 and x stays.
    EXPECT_EQ(two[2], QPointF(100, 10));
    // A crowd in a corner ends inside [10, W − 10] × [10, H − 10].
    std::vector<QPointF> crowd(12, QPointF(2, 2));
    for (const QPointF& p : spreadMarkers(crowd, QSizeF(120, 90), 20)) {
        EXPECT_GE(p.x(), 10);
        EXPECT_LE(p.x(), 110);
        EXPECT_GE(p.y(), 10);
        EXPECT_LE(p.y(), 80);
    }
}

TEST(MarkerSpreadTest, inAnAreaSmallerThanAMarkerEveryMarkerStaysAtTheHalfAfterAllPasses)
{
    // Half a marker is 10, but 15 − 10 = 5 and 12 − 10 = 2 lie below it, so the upper bound is
    // under the lower one. The lower bound wins on both axes, which also undoes the pushes.
    const std::vector<QPointF> out = spreadMarkers({{3, 4}, {12, 2}, {7, 7}}, QSizeF(15, 12), 20);
    ASSERT_EQ(out.size(), 3u);
    for (const QPointF& p : out) EXPECT_EQ(p, QPointF(10, 10));
}

TEST(MarkerSpreadTest, markersAlreadyApartStayWhereTheyAre)
{
    const std::vector<QPointF> in{{30, 30}, {60, 30}, {30, 60}};
    // The closest pairs are 30 apart, well over 17.4, and nothing is near an edge, so the
    // positions come back exactly equal.
    EXPECT_EQ(spreadMarkers(in, QSizeF(200, 200), 20), in);
}

TEST(MarkerSpreadTest, gradeColoursFollowTheLevelBands)
{
    struct Case {
        const char* grade;
        QRgb colour;
    };
    // Spaces round a grade and its case do not matter, as \" 6a \" shows. Text that is no grade,
    // and a grade below the bands such as 3, get the unknown colour.
    const Case cases[] = {
        {"4", gradeMarkerColors::easy},        {"5+", gradeMarkerColors::easy},
        {"6A", gradeMarkerColors::medium},     {"7A", gradeMarkerColors::medium},
        {"7A+", gradeMarkerColors::hard},      {"7C+", gradeMarkerColors::hard},
        {"8A", gradeMarkerColors::hardest},    {"9A", gradeMarkerColors::hardest},
        {" 6a ", gradeMarkerColors::medium},   {"V0", gradeMarkerColors::easy},
        {"V10", gradeMarkerColors::hard},      {"V11", gradeMarkerColors::hardest},
        {"3", gradeMarkerColors::unknown},     {" ? ", gradeMarkerColors::unknown},
        {"?", gradeMarkerColors::unknown},     {"", gradeMarkerColors::unknown},
        {"P", gradeMarkerColors::unknown},     {"hard", gradeMarkerColors::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        const QColor colour = gradeMarkerColor(QString::fromUtf8(c.grade));
        EXPECT_EQ(colour.rgba(), c.colour);
        EXPECT_EQ(colour.alpha(), 255);
    }
    // The table compares with the constants and would follow any change to them; these lines hold
    // the values themselves, alpha first.
    EXPECT_EQ(gradeMarkerColors::medium, 0xFF1769CCu);
    EXPECT_EQ(gradeMarkerColors::hard, 0xFFF08A24u);
    EXPECT_EQ(gradeMarkerColors::hardest, 0xFFD64550u);
    EXPECT_EQ(gradeMarkerColors::unknown, 0xFF7A869Au);
    EXPECT_EQ(gradeMarkerColors::easy, 0xFF1FA463u);
}

}  // namespace
}  // namespace vrex
