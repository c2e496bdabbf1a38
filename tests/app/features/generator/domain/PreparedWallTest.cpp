/*
 * Checks how a wall template turns into zone lists, metre coordinates and summary figures such as
 * the reach and the top height. Every test but the last starts from linearWall(3), whose rows and
 * columns map to metres by a plain factor, so expected values come from smOf and xmOf instead of
 * the geometry code under test. The tests add zone lines, areas and holds to that field map before
 * templateOf reads it, then compare zone lists by template index. The last one uses a two-section
 * wall with lens data and compares two preparations of the same template.
 */
#include "features/generator/domain/PreparedWall.h"

#include "features/generator/domain/WallGeometry.h"

#include "GeometryFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

namespace vrex {
namespace {

using geometrytest::holdList;
using geometrytest::holdMap;
using geometrytest::horizontalLine;
using geometrytest::linearWall;
using geometrytest::numbers;
using geometrytest::templateOf;

// On the linear wall of 3 m per photo height (base row 0.7): sm = (0.7 - y) * 3 and
// xm = (x - 0.5) * 2.25.
double smOf(double y) { return (0.7 - y) * 3; }
double xmOf(double x) { return (x - 0.5) * 2.25; }

// Reduces a zone list to the holds' template indexes, keeping list order, so a comparison fails on
// a wrong order as well as on a wrong member.
QList<int> indexesOf(const QList<PreparedHold>& holds)
{
    QList<int> indexes;
    for (const PreparedHold& hold : holds)
        indexes.append(hold.index);
    return indexes;
}

TEST(PreparedWall, HoldsAreSortedIntoZonesInTemplateOrderWithTheirMetres)
{
    firestore::ValueMap data = linearWall(3);
    // Feet below 0.84, tops above 0.2, starts between 0.66 and 0.9.
    data.insert("startLo", horizontalLine(0.9, 0.9));
    data.insert("startHi", horizontalLine(0.66, 0.66));
    data.insert("holds",
        holdList({
            holdMap(0.5, 0.9),      // 0: a foot hold in the start band
            holdMap(0.3, 0.7),      // 1: a start hand
            holdMap(0.6, 0.5, 2),   // 2: a hard hand hold
            holdMap(0.4, 0.1),      // 3: a top
            holdMap(0.7, 0.15, 2),  // 4: a hard top
            holdMap(0.5, 0.95, 2),  // 5: a hard foot hold below the start band
            holdMap(0.2, 0.4, 0),   // 6: an easy hand hold
        }));
    const WallTemplate wallTemplate = templateOf(data);
    const PreparedWall wall = PreparedWall::from(wallTemplate);

    EXPECT_EQ(indexesOf(wall.holds), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(indexesOf(wall.starts), (QList<int>{0, 1}));
    EXPECT_EQ(indexesOf(wall.hands), (QList<int>{1, 2, 6}));
    EXPECT_EQ(indexesOf(wall.feet), (QList<int>{0, 5}));
    EXPECT_EQ(indexesOf(wall.tops), (QList<int>{3, 4}));

    // The section leans 80 degrees, so a length along the wall rises by its cosine: 1.8 m along it
    // is about 0.31 m of height.
    const double cos80 = std::cos(80 * std::numbers::pi / 180);
    const WallGeometry geometry(wallTemplate);
    for (const PreparedHold& hold : wall.holds) {
        SCOPED_TRACE(hold.index);
        const TemplateHold& source = wallTemplate.holds()[hold.index];
        EXPECT_EQ(hold.x, source.x);
        EXPECT_EQ(hold.y, source.y);
        EXPECT_NEAR(hold.xm, xmOf(source.x), 1e-12);
        EXPECT_NEAR(hold.sm, smOf(source.y), 1e-12);
        // Ties the metres to WallGeometry itself, besides the formulas above; QPointF compares
        // with a small tolerance, so this is no bit-exact check.
        EXPECT_EQ(QPointF(hold.xm, hold.sm), geometry.toMeters(source.x, source.y));
        EXPECT_NEAR(hold.height, std::max(smOf(source.y), 0.0) * cos80, 1e-12);
        EXPECT_EQ(hold.angle, 80);
        EXPECT_EQ(hold.grip, source.grip);
        EXPECT_EQ(hold.size, 1);
        EXPECT_EQ(hold.extra, 0);
        EXPECT_EQ(hold.isFoot, hold.index == 0 || hold.index == 5);
        EXPECT_EQ(hold.isTop, hold.index == 3 || hold.index == 4);
        EXPECT_EQ(hold.isStart, hold.index == 0 || hold.index == 1);
    }
    // Row 0.9 lies below the base row 0.7, so sm is -0.6 while the height stops at zero.
    EXPECT_EQ(wall.holds[0].height, 0);

    // The tops at rows 0.1 and 0.15 lie 1.8 m and 1.65 m up the wall: maxS is the higher one, topS
    // their mean, 1.725.
    EXPECT_NEAR(wall.maxS, smOf(0.1), 1e-12);
    EXPECT_NEAR(wall.topS, (smOf(0.1) + smOf(0.15)) / 2, 1e-12);
    // Hands' xm sorted: -0.675, -0.45, 0.225; positions round(2 * 0.08) = 0 and round(2 * 0.92) = 2.
    EXPECT_NEAR(wall.handXLow, xmOf(0.2), 1e-12);
    EXPECT_NEAR(wall.handXHigh, xmOf(0.6), 1e-12);
    // The reader's default circle (0.5, 0.55, 0.3): 2.25 * 0.3 across, 3 * 0.45 / 2 up and down.
    EXPECT_NEAR(wall.reach, 1.35, 1e-9);
}

TEST(PreparedWall, AHoldInTheTopZoneIsNoStartAndAFootHoldIsNoTop)
{
    firestore::ValueMap data = linearWall(3);
    // Areas are corner points stored as x, y pairs. The start area covers the whole photo, so a
    // hold missing from the starts was kept out by another zone; the top and feet areas overlap
    // between rows 0.2 and 0.3.
    data.insert("startArea", numbers({-0.1, -0.1, 1.1, -0.1, 1.1, 1.1, -0.1, 1.1}));
    data.insert("topArea", numbers({-0.1, -0.1, 1.1, -0.1, 1.1, 0.3, -0.1, 0.3}));
    data.insert("feetArea", numbers({-0.1, 0.2, 1.1, 0.2, 1.1, 1.1, -0.1, 1.1}));
    data.insert("holds", holdList({holdMap(0.5, 0.1), holdMap(0.5, 0.25), holdMap(0.5, 0.5)}));
    const PreparedWall wall = PreparedWall::from(templateOf(data));
    // 0: top only; 1: in the top and the feet zone, a foot hold; 2: a foot hold.
    EXPECT_EQ(indexesOf(wall.tops), (QList<int>{0}));
    EXPECT_EQ(indexesOf(wall.feet), (QList<int>{1, 2}));
    EXPECT_TRUE(wall.hands.isEmpty());
    EXPECT_EQ(indexesOf(wall.starts), (QList<int>{2}));
    EXPECT_FALSE(wall.holds[1].isTop);
    // Being a foot hold costs hold 1 its place among the tops, yet lying in the top area still
    // bars it from the starts.
    EXPECT_FALSE(wall.holds[1].isStart);
    EXPECT_TRUE(wall.holds[2].isStart);
    // With no hand holds there is nothing to take a spread from, and both ends are zero.
    EXPECT_EQ(wall.handXLow, 0);
    EXPECT_EQ(wall.handXHigh, 0);
}

TEST(PreparedWall, WithoutATopZoneTheThreeHighestOfFiveHandHoldsBecomeTops)
{
    struct Case {
        const char* name;
        QList<double> rows;
        QList<int> tops;
        QList<int> hands;
    };
    // Equal heights keep template order among the promoted holds.
    const Case cases[] = {
        {"five hands, ties at the third place", {0.6, 0.45, 0.3, 0.45, 0.45}, {2, 1, 3}, {0, 4}},
        {"five distinct", {0.35, 0.5, 0.4, 0.6, 0.3}, {4, 0, 2}, {1, 3}},
        {"four hands: no tops", {0.6, 0.45, 0.3, 0.45}, {}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firestore::ValueMap data = linearWall(3);
        // A top line at row 0 and a feet line at row 1 leave both zones empty, so all the holds
        // begin as hand holds.
        data.insert("top", horizontalLine(0, 0));
        data.insert("feet", horizontalLine(1, 1));
        firestore::ValueList holds;
        for (qsizetype i = 0; i < c.rows.size(); ++i)
            holds.emplace_back(holdMap(0.1 + 0.15 * static_cast<double>(i), c.rows[i]));
        data.insert("holds", firestore::Value(std::move(holds)));
        const PreparedWall wall = PreparedWall::from(templateOf(data));
        // In the first case the hold at row 0.3 leads, then the first two of the three at row 0.45
        // follow, so index 4 stays a hand. Promoted holds are listed by height and leave the hand
        // list.
        EXPECT_EQ(indexesOf(wall.tops), c.tops);
        EXPECT_EQ(indexesOf(wall.hands), c.hands);
        EXPECT_TRUE(wall.feet.isEmpty());
        // Promotion changes the lists but not the flag, so code that needs the promoted tops has
        // to read wall.tops, not isTop.
        for (const PreparedHold& hold : wall.holds)
            EXPECT_FALSE(hold.isTop);
        // Rows count downwards, so the smallest row is the highest hold.
        const double highest = smOf(*std::min_element(c.rows.cbegin(), c.rows.cend()));
        EXPECT_NEAR(wall.maxS, highest, 1e-12);
        // With no tops to average, topS falls back to the highest hold of the wall.
        if (c.tops.isEmpty()) {
            EXPECT_EQ(wall.topS, wall.maxS);
        } else {
            // For the first case: (1.2 + 0.75 + 0.75) / 3 = 0.9 m.
            double sum = 0;
            for (int index : c.tops)
                sum += smOf(c.rows[index]);
            EXPECT_NEAR(wall.topS, sum / 3, 1e-12);
        }
    }
}

TEST(PreparedWall, HandSpreadIsTakenAtTheEighthAndNinetySecondPercentile)
{
    firestore::ValueMap data = linearWall(3);
    firestore::ValueList holds;
    holds.emplace_back(holdMap(0.5, 0.1));  // a top, so no fallback
    // 13 hand holds at x = 0, 0.08, ... 0.96, out of order.
    const int order[] = {7, 2, 12, 0, 5, 9, 1, 11, 3, 6, 10, 4, 8};
    // The shuffled order makes the result depend on sorting by x; reading positions 1 and 11 in
    // template order would give other holds.
    for (int k : order)
        holds.emplace_back(holdMap(0.08 * k, 0.5));
    data.insert("holds", firestore::Value(std::move(holds)));
    const PreparedWall wall = PreparedWall::from(templateOf(data));
    // The hold at row 0.1 went to the tops, so it takes no part in the hand spread.
    ASSERT_EQ(wall.hands.size(), 13);
    // Positions round(12 * 0.08) = 1 and round(12 * 0.92) = 11.
    EXPECT_NEAR(wall.handXLow, xmOf(0.08), 1e-12);
    EXPECT_NEAR(wall.handXHigh, xmOf(0.88), 1e-12);
}

TEST(PreparedWall, ExtraSizeIsTheMetresBeyondAMediumHold)
{
    firestore::ValueMap data = linearWall(3);
    firestore::ValueMap square = holdMap(0.5, 0.5);
    square.insert("o", numbers({0.4, 0.4, 0.6, 0.4, 0.6, 0.6, 0.4, 0.6}));
    // The stored size 0 alone would give no extra; the outline added next takes precedence over
    // it.
    firestore::ValueMap huge = holdMap(0.5, 0.5, 1, 0);
    huge.insert("o", numbers({0.2, 0.2, 0.8, 0.2, 0.8, 0.8, 0.2, 0.8}));
    data.insert("holds", holdList({holdMap(0.5, 0.5), holdMap(0.5, 0.5, 1, 0), holdMap(0.5, 0.5, 1, 2), square, huge,
                             holdMap(0.995, 0.5, 1, 2)}));
    const WallTemplate wallTemplate = templateOf(data);
    const PreparedWall wall = PreparedWall::from(wallTemplate);
    // Stops the test here on a wrong count, since the checks below index up to 5.
    ASSERT_EQ(wall.holds.size(), 6);
    EXPECT_EQ(wall.holds[0].extra, 0);
    EXPECT_EQ(wall.holds[1].extra, 0);  // smaller than medium: clamped
    EXPECT_EQ(wall.holds[1].size, 0);
    // Radii are shares of the photo's width, 0.03 for size 2 and 0.016 for medium, which makes
    // 0.014 * 2.25 = 0.0315 m.
    EXPECT_NEAR(wall.holds[2].extra, (0.03 - 0.016) * 2.25, 1e-12);
    EXPECT_EQ(wall.holds[2].size, 2);
    // A traced outline of 0.2 x 0.2 counts as a circle of the same area.
    const double squareRadius = std::sqrt(0.04 / std::numbers::pi);
    EXPECT_NEAR(wall.holds[3].extra, (squareRadius - 0.016) * 2.25, 1e-9);
    EXPECT_EQ(wall.holds[3].outline, wallTemplate.holds()[3].outline);
    // The 0.6 x 0.6 outline has a circle radius of about 0.339, which would give some 0.73 m; the
    // extra is capped at 0.3.
    EXPECT_EQ(wall.holds[4].extra, 0.3);
    // At the photo's edge the measure is cut at the edge: (0.005 + 0.03) / 2 against (0.005 + 0.016) / 2.
    EXPECT_NEAR(wall.holds[5].extra, (0.035 - 0.021) / 2 * 2.25, 1e-12);
}

TEST(PreparedWall, CampusCopyDropsHardHandsTopsAndStartsButKeepsFeetAndNumbers)
{
    firestore::ValueMap data = linearWall(3);
    data.insert("startLo", horizontalLine(0.9, 0.9));
    data.insert("startHi", horizontalLine(0.6, 0.6));
    data.insert("holds", holdList({holdMap(0.5, 0.9, 2), holdMap(0.3, 0.65, 2), holdMap(0.6, 0.5), holdMap(0.4, 0.1, 2),
                             holdMap(0.7, 0.15), holdMap(0.2, 0.62, 0), holdMap(0.8, 0.3, 2)}));
    const PreparedWall wall = PreparedWall::from(templateOf(data));
    ASSERT_EQ(indexesOf(wall.starts), (QList<int>{0, 1, 5}));
    const PreparedWall campus = wall.withoutHardHolds();
    // Hold 0 is a hard foot hold: it leaves the general list but stays in feet, so after this call
    // feet may name holds that are absent from holds.
    EXPECT_EQ(indexesOf(campus.holds), (QList<int>{2, 4, 5}));
    EXPECT_EQ(indexesOf(campus.hands), (QList<int>{2, 5}));
    EXPECT_EQ(indexesOf(campus.tops), (QList<int>{4}));
    EXPECT_EQ(indexesOf(campus.starts), (QList<int>{5}));
    EXPECT_EQ(indexesOf(campus.feet), (QList<int>{0}));
    EXPECT_EQ(campus.reach, wall.reach);
    EXPECT_EQ(campus.handXLow, wall.handXLow);
    // The right end comes from hold 6 at x = 0.8, a hard hold the copy has dropped; the figures
    // are carried over, not worked out again.
    EXPECT_EQ(campus.handXHigh, wall.handXHigh);
    EXPECT_EQ(campus.topS, wall.topS);
    EXPECT_EQ(campus.maxS, wall.maxS);
    // Averaging the one remaining top would give 1.65 m; the copy must keep the full wall's 1.725.
    EXPECT_NE(campus.topS, smOf(0.15));
    // The full wall is left as it was.
    EXPECT_EQ(wall.holds.size(), 7);
}

TEST(PreparedWall, EmptyTemplateHasZeroHeightsAndTheCircleReach)
{
    const PreparedWall wall = PreparedWall::from(templateOf(linearWall(3)));
    EXPECT_TRUE(wall.holds.isEmpty());
    EXPECT_TRUE(wall.tops.isEmpty());
    EXPECT_EQ(wall.maxS, 0);
    EXPECT_EQ(wall.topS, 0);
    EXPECT_EQ(wall.handXLow, 0);
    EXPECT_EQ(wall.handXHigh, 0);
    // The reach comes from the template's circle, not from its holds, so it is there even on an
    // empty wall.
    EXPECT_NEAR(wall.reach, 1.35, 1e-9);
}

TEST(PreparedWall, PreparedOnAnotherThreadItIsBitForBitTheSame)
{
    firestore::ValueMap data{{"photoW", 3024}, {"photoH", 4032}, {"focal35", 24.0}, {"wideLens", true},
        {"lengths", numbers({1.5, 3})}, {"angles", numbers({0, 40})}, {"bounds", numbers({0.95, 0.6, 0.05})}};
    firestore::ValueList holds;
    // The two remainders run through all nine pairs of grip and size while the holds climb
    // diagonally from row 0.95 to about 0.09.
    for (int i = 0; i < 60; ++i)
        holds.emplace_back(holdMap(0.05 + 0.015 * i, 0.95 - 0.0145 * i, i % 3, (i / 3) % 3));
    data.insert("holds", firestore::Value(std::move(holds)));
    const WallTemplate wallTemplate = templateOf(data);
    const PreparedWall here = PreparedWall::from(wallTemplate);
    PreparedWall there;
    std::thread worker([&] { there = PreparedWall::from(wallTemplate); });
    // The worker writes into a local by reference, so it has to finish before that local is read
    // below or goes out of scope.
    worker.join();
    // Rules out that two empty walls pass as equal.
    ASSERT_EQ(here.holds.size(), 60);
    EXPECT_TRUE(here == there);
    EXPECT_EQ(here.reach, there.reach);
}

}  // namespace
}  // namespace vrex
