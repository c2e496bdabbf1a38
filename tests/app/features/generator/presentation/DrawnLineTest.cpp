/*
 * Checks, without any widget, the rules a drawn line goes through and the zones it is judged
 * against. Three small templates cover a wall with a start band, one with drawn areas and one with
 * only a top line. Points are photo fractions with rows growing downwards, and a finished line has
 * to run from the start zone to the top with a little tolerance. Only the step to metres clamps
 * points to the photo and thins them out.
 */
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/presentation/DrawnLine.h"
#include "features/generator/presentation/ZonesPainter.h"
#include "tests/app/features/generator/domain/GeometryFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vrex {
namespace {

using geometrytest::horizontalLine;
using geometrytest::linearWall;
using geometrytest::numbers;
using geometrytest::templateOf;

// A start band between rows 0.8 and 0.9 and the top above row 0.2.
WallTemplate drawnBandTemplate()
{
    // The band's lower edge, startLo, has the larger row, because rows count from the top of the
    // photo.
    firestore::ValueMap data = linearWall(0.4);
    data.insert(QStringLiteral("startLo"), horizontalLine(0.9, 0.9));
    data.insert(QStringLiteral("startHi"), horizontalLine(0.8, 0.8));
    data.insert(QStringLiteral("top"), horizontalLine(0.2, 0.2));
    return templateOf(data);
}

// A start area from x 0.2 to 0.6 (rows 0.8 to 0.95) and a top area from x 0.3 to 0.7 (rows 0.05 to 0.15).
WallTemplate drawnAreaTemplate()
{
    firestore::ValueMap data = linearWall(0.4);
    // Areas are flat lists of x and y in turn, so these eight numbers are four corners, walked
    // around the outline.
    data.insert(QStringLiteral("startArea"), numbers({0.2, 0.8, 0.6, 0.8, 0.6, 0.95, 0.2, 0.95}));
    data.insert(QStringLiteral("topArea"), numbers({0.3, 0.05, 0.7, 0.05, 0.7, 0.15, 0.3, 0.15}));
    return templateOf(data);
}

// No start zone at all: only the top line.
WallTemplate drawnTopOnlyTemplate()
{
    firestore::ValueMap data = linearWall(0.4);
    data.insert(QStringLiteral("top"), horizontalLine(0.2, 0.2));
    return templateOf(data);
}

struct AcceptCase {
    const char* name;
    // A function rather than a finished template, so each case builds its own wall when it runs.
    WallTemplate (*make)();
    QList<QPointF> points;
    bool accepted;
};

TEST(DrawnLineTest, a_finished_line_is_taken_when_it_runs_from_the_start_zone_to_the_top)
{
    // The tolerance is 0.03 each way. A start at row 0.92 reaches 0.89, inside the band that ends
    // at 0.9, while 0.94 only reaches 0.91. An end at 0.22 reaches 0.19, above the top line at
    // 0.2, while 0.25 stops at 0.22. It works sideways for areas too: x 0.62 reaches 0.59, inside
    // the edge at 0.6, and 0.64 does not.
    const QList<AcceptCase> cases{
        {"three points from the band to the top", drawnBandTemplate, {{0.5, 0.85}, {0.5, 0.5}, {0.5, 0.1}}, true},
        {"two points are too few even in the right zones", drawnBandTemplate, {{0.5, 0.85}, {0.5, 0.1}}, false},
        {"one point", drawnBandTemplate, {{0.5, 0.85}}, false},
        {"no points", drawnBandTemplate, {}, false},
        {"starting 2 % below the band", drawnBandTemplate, {{0.5, 0.92}, {0.5, 0.5}, {0.5, 0.1}}, true},
        {"starting 2 % above the band", drawnBandTemplate, {{0.5, 0.78}, {0.5, 0.5}, {0.5, 0.1}}, true},
        {"starting 4 % below the band", drawnBandTemplate, {{0.5, 0.94}, {0.5, 0.5}, {0.5, 0.1}}, false},
        {"ending 2 % below the top line", drawnBandTemplate, {{0.5, 0.85}, {0.5, 0.5}, {0.5, 0.22}}, true},
        {"ending 5 % below the top line", drawnBandTemplate, {{0.5, 0.85}, {0.5, 0.5}, {0.5, 0.25}}, false},
        {"drawn from the top down", drawnBandTemplate, {{0.5, 0.1}, {0.5, 0.5}, {0.5, 0.85}}, false},
        {"inside both areas", drawnAreaTemplate, {{0.4, 0.9}, {0.45, 0.5}, {0.5, 0.1}}, true},
        {"starting 2 % of the width right of the start area", drawnAreaTemplate, {{0.62, 0.9}, {0.6, 0.5}, {0.5, 0.1}}, true},
        {"starting 2 % of the width left of the start area", drawnAreaTemplate, {{0.18, 0.9}, {0.3, 0.5}, {0.5, 0.1}}, true},
        {"starting 4 % of the width right of the start area", drawnAreaTemplate, {{0.64, 0.9}, {0.6, 0.5}, {0.5, 0.1}}, false},
        {"ending beside the top area", drawnAreaTemplate, {{0.4, 0.9}, {0.6, 0.5}, {0.8, 0.1}}, false},
        {"ending 2 % of the width right of the top area", drawnAreaTemplate, {{0.4, 0.9}, {0.6, 0.5}, {0.72, 0.1}}, true},
        {"any start without a start zone", drawnTopOnlyTemplate, {{0.1, 0.3}, {0.5, 0.25}, {0.5, 0.1}}, true},
        {"without a start zone the end must still reach the top", drawnTopOnlyTemplate, {{0.1, 0.9}, {0.5, 0.6}, {0.5, 0.4}}, false},
    };
    for (const AcceptCase& c : cases) {
        EXPECT_EQ(acceptDrawnLine(c.make(), c.points), c.accepted) << c.name;
    }
}

TEST(DrawnLineTest, zone_probes_are_the_point_and_its_four_neighbours_three_hundredths_off)
{
    const QList<QPointF> probes = zoneProbes(QPointF(0.5, 0.4));
    ASSERT_EQ(probes.size(), 5);
    EXPECT_EQ(probes[0], QPointF(0.5, 0.4));
    // QPointF compares with a small tolerance, so rounding in sums such as 0.5 + 0.03 does not
    // matter here.
    EXPECT_TRUE(probes.contains(QPointF(0.53, 0.4)));
    EXPECT_TRUE(probes.contains(QPointF(0.47, 0.4)));
    EXPECT_TRUE(probes.contains(QPointF(0.5, 0.43)));
    EXPECT_TRUE(probes.contains(QPointF(0.5, 0.37)));
    EXPECT_FALSE(hasStartZone(drawnTopOnlyTemplate()));
    EXPECT_TRUE(hasStartZone(drawnBandTemplate()));
    EXPECT_TRUE(hasStartZone(drawnAreaTemplate()));
}

TEST(DrawnLineTest, points_beyond_the_photo_are_clamped_to_its_edges_in_metres)
{
    const WallGeometry geometry(drawnBandTemplate());
    // Each axis is clamped by itself: the first two points leave the photo on both and end in
    // corners, while the third keeps its x of 0.5 and only has its row pulled back to 1.
    const QList<QPointF> meters = drawnMeters(geometry, {QPointF(-0.2, 1.3), QPointF(1.5, -0.1), QPointF(0.5, 1.7)});
    ASSERT_EQ(meters.size(), 3);
    EXPECT_EQ(meters[0], geometry.toMeters(0, 1));
    EXPECT_EQ(meters[1], geometry.toMeters(1, 0));
    EXPECT_EQ(meters[2], geometry.toMeters(0.5, 1));
}

TEST(DrawnLineTest, points_closer_than_three_centimetres_to_the_last_kept_one_are_left_out)
{
    const WallGeometry geometry(drawnBandTemplate());
    // Straight up the wall's middle at 0, 2, 4 and 5 cm above 1 m, then 2 cm to the side.
    QList<QPointF> points;
    // The distance is taken from the last kept point, not from the one before. 1.02 is 2 cm from
    // 1.00 and goes; 1.04 is 4 cm from 1.00 and stays, although it is only 2 cm from 1.02; 1.05 is
    // 1 cm from 1.04 and goes. The last point is about 3.6 cm from 1.04 and stays.
    for (const QPointF& m : {QPointF(0, 1.0), QPointF(0, 1.02), QPointF(0, 1.04), QPointF(0, 1.05), QPointF(0.035, 1.05)}) {
        points.push_back(geometry.toPhoto(m.x(), m.y()));
    }
    const QList<QPointF> meters = drawnMeters(geometry, points);
    ASSERT_EQ(meters.size(), 3);
    const QList<QPointF> expected{QPointF(0, 1.0), QPointF(0, 1.04), QPointF(0.035, 1.05)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(meters[i].x(), expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(meters[i].y(), expected[i].y(), 1e-9) << i;
    }
}

TEST(DrawnLineTest, the_photo_fits_its_area_inside_the_margin_centred)
{
    struct FitCase {
        QSizeF size;
        double aspect;
        double margin;
        QRectF expected;
    };
    // The first case has 400 by 800 left inside the margins, so the width decides and the height
    // is 400 / 0.75, about 533. The second has 1000 by 400, so the height decides and the width is
    // 300. In the third the margins take more than there is, and the photo becomes a centred 1 by
    // 1 instead of a negative size.
    const QList<FitCase> cases{
        {{416, 816}, 0.75, 8, {8, (816 - 400 / 0.75) / 2, 400, 400 / 0.75}},
        {{1016, 416}, 0.75, 8, {508 - 150, 8, 300, 400}},
        {{10, 10}, 1.0, 8, {4.5, 4.5, 1, 1}},
    };
    for (const FitCase& c : cases) {
        const QRectF rect = fitPhotoRect(c.size, c.aspect, c.margin);
        EXPECT_NEAR(rect.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(rect.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(rect.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(rect.height(), c.expected.height(), 1e-9);
    }
    EXPECT_EQ(drawnPhotoAspect(drawnBandTemplate()), 0.75);
    // 50 of 200 is 0.25 and -20 of 100 is -0.2: a point outside keeps its negative fraction, as
    // clamping belongs to drawnMeters.
    EXPECT_EQ(drawnFraction(QPointF(50, -20), QSizeF(200, 100)), QPointF(0.25, -0.2));
}

TEST(DrawnLineTest, the_zones_are_the_areas_else_the_band_between_the_start_lines_and_the_part_above_the_top)
{
    const QPolygonF band = ZonesPainter::startZone(drawnBandTemplate());
    // Runs along the lower line from left to right and back along the upper one, so that the
    // outline does not cross itself.
    EXPECT_EQ(band, QPolygonF({QPointF(0, 0.9), QPointF(1, 0.9), QPointF(1, 0.8), QPointF(0, 0.8)}));
    EXPECT_TRUE(ZonesPainter::startZone(drawnTopOnlyTemplate()).isEmpty());
    EXPECT_EQ(ZonesPainter::startZone(drawnAreaTemplate()).size(), 4);
    EXPECT_EQ(ZonesPainter::topZone(drawnAreaTemplate()).first(), QPointF(0.3, 0.05));
    const QPolygonF top = ZonesPainter::topZone(drawnBandTemplate());
    ASSERT_EQ(top.size(), 4);
    // Rows at or above the top line are 0.2 or less; the tiny allowance is for rounding.
    for (const QPointF& corner : top) EXPECT_LE(corner.y(), 0.2 + 1e-12);
}

}  // namespace
}  // namespace vrex
