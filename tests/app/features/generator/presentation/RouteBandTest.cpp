/*
 * Checks how RouteBand::of turns a line on the wall, in metres, into a band in photo coordinates.
 * The line is thinned by distance, each remaining sample asks the callback for a half width at its
 * share of the length, and the sample is moved by that much to both sides along its normal. The
 * outline runs up one side and back down the other. Expected points go through the same
 * WallGeometry, so these tests judge the band's shape and not the projection.
 */
#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/presentation/RouteBand.h"
#include "tests/app/features/generator/domain/GeometryFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vrex {
namespace {

using geometrytest::linearWall;
using geometrytest::templateOf;

class RouteBandTest : public ::testing::Test {
protected:
    WallGeometry geometry{templateOf(linearWall(0.4))};

    QPointF photo(double across, double s) const { return geometry.toPhoto(across, s); }

    static void expectNear(QPointF actual, QPointF expected, const char* what)
    {
        EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
        EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
    }
};

TEST_F(RouteBandTest, lines_of_fewer_than_two_points_give_no_band)
{
    // Counts calls to the width callback, which must not be asked when there is no band to draw.
    int asked = 0;
    const auto half = [&](double) { ++asked; return 0.3; };
    EXPECT_FALSE(RouteBand::of(geometry, {}, half));
    EXPECT_FALSE(RouteBand::of(geometry, {QPointF(0.1, 1.0)}, half));
    EXPECT_EQ(asked, 0);
}

TEST_F(RouteBandTest, a_line_within_five_centimetres_of_its_start_keeps_its_first_and_last_points)
{
    // The distances from the start are about 3.6, 3, and 4.1 cm, all under 5, so thinning alone
    // would leave one point. Keeping the last one as well gives the band its two ends.
    const QList<QPointF> line{QPointF(0, 1.0), QPointF(0.02, 1.03), QPointF(0.03, 1.0), QPointF(-0.01, 1.04)};
    const auto band = RouteBand::of(geometry, line, [](double) { return 0.2; });
    ASSERT_TRUE(band);
    ASSERT_EQ(band->centerLine.size(), 2);
    expectNear(band->centerLine[0], photo(0, 1.0), "start");
    expectNear(band->centerLine[1], photo(-0.01, 1.04), "last point");
    EXPECT_EQ(band->outline.size(), 4);
}

TEST_F(RouteBandTest, coincident_points_lay_the_band_across_the_wall_at_progress_zero)
{
    QList<double> asked;
    const auto band = RouteBand::of(geometry, {QPointF(0.4, 1.5), QPointF(0.4, 1.5), QPointF(0.4, 1.5)}, [&](double p) {
        asked.push_back(p);
        return 0.25;
    });
    ASSERT_TRUE(band);
    ASSERT_EQ(band->centerLine.size(), 2);
    // The total length is zero here, so dividing by it would give NaN; progress has to be 0 for
    // both ends instead.
    for (double p : asked) EXPECT_EQ(p, 0.0);
    EXPECT_EQ(asked.size(), 2);
    // Normal (1, 0): the first side lies to the right across the wall, the second to the left.
    ASSERT_EQ(band->outline.size(), 4);
    // 0.4 + 0.25 = 0.65 on the first side and 0.4 - 0.25 = 0.15 on the second.
    expectNear(band->outline[0], photo(0.65, 1.5), "first side");
    expectNear(band->outline[3], photo(0.15, 1.5), "second side");
    for (const QPointF& p : band->outline) EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

TEST_F(RouteBandTest, the_width_follows_each_samples_share_of_the_thinned_length)
{
    // Up the wall at x = 0: samples at 0, 0.5, 0.6 and 2.0 m; 0.52 lies within 5 cm of 0.5 and goes.
    const QList<QPointF> line{QPointF(0, 0.0), QPointF(0, 0.5), QPointF(0, 0.52), QPointF(0, 0.6), QPointF(0, 2.0)};
    QList<double> asked;
    const auto half = [&](double p) {
        asked.push_back(p);
        return 0.1 + p;
    };
    const auto band = RouteBand::of(geometry, line, half);
    ASSERT_TRUE(band);
    const QList<double> along{0.0, 0.5, 0.6, 2.0};
    ASSERT_EQ(asked.size(), 4);
    ASSERT_EQ(band->centerLine.size(), 4);
    ASSERT_EQ(band->outline.size(), 8);
    for (int j = 0; j < 4; ++j) {
        // The shares of the 2 m are 0, 0.25, 0.3 and 1, which makes the half widths 0.1, 0.35, 0.4
        // and 1.1.
        const double p = along[j] / 2.0;
        EXPECT_NEAR(asked[j], p, 1e-12) << j;
        const double w = 0.1 + p;
        // Going up the surface the normal (-d.y, d.x) points to negative x.
        expectNear(band->centerLine[j], photo(0, along[j]), "centre");
        expectNear(band->outline[j], photo(-w, along[j]), "first side, start to top");
        // The second side is stored backwards: sample 0 pairs with point 7 and sample 3 with point
        // 4, so the outline closes without crossing itself.
        expectNear(band->outline[7 - j], photo(w, along[j]), "second side, top to start");
    }
}

TEST_F(RouteBandTest, the_normal_follows_the_central_difference_of_a_bend)
{
    // Right along the floor, then up: the middle sample's tangent is (1, 1) / sqrt 2.
    const QList<QPointF> line{QPointF(0, 1), QPointF(1, 1), QPointF(1, 2)};
    const auto band = RouteBand::of(geometry, line, [](double) { return std::sqrt(2.0); });
    ASSERT_TRUE(band);
    expectNear(band->outline[0], photo(0, 1 + std::sqrt(2.0)), "start: tangent (1, 0), normal (0, 1)");
    // The half width of sqrt 2 cancels the normal's divisor: (1, 1) + (-1, 1) = (0, 2).
    expectNear(band->outline[1], photo(0, 2), "bend: normal (-1, 1) / sqrt 2");
    expectNear(band->outline[2], photo(1 - std::sqrt(2.0), 2), "top: tangent (0, 1), normal (-1, 0)");
}

TEST_F(RouteBandTest, foot_areas_are_mapped_in_order_and_keep_whether_they_were_used)
{
    // The two areas differ in corner count and in their used flag, so a swap or a mixed-up polygon
    // would show.
    const QList<GenArea> areas{
        GenArea{{QPointF(-0.3, 0.4), QPointF(0.3, 0.4), QPointF(0.3, 0.1), QPointF(-0.3, 0.1)}, true},
        GenArea{{QPointF(0.5, 1.2), QPointF(0.9, 1.2), QPointF(0.9, 0.9)}, false},
    };
    const auto band = RouteBand::of(geometry, {QPointF(0, 0.2), QPointF(0, 2)}, [](double) { return 0.3; }, areas);
    ASSERT_TRUE(band);
    ASSERT_EQ(band->areas.size(), 2);
    EXPECT_TRUE(band->areas[0].used);
    EXPECT_FALSE(band->areas[1].used);
    for (int a = 0; a < 2; ++a) {
        ASSERT_EQ(band->areas[a].polygon.size(), areas[a].polygon.size());
        for (int i = 0; i < areas[a].polygon.size(); ++i) {
            expectNear(band->areas[a].polygon[i], photo(areas[a].polygon[i].x(), areas[a].polygon[i].y()), "area point");
        }
    }
    // The areas may be left out, and the band then carries an empty list.
    EXPECT_TRUE(RouteBand::of(geometry, {QPointF(0, 0.2), QPointF(0, 2)}, [](double) { return 0.3; })->areas.isEmpty());
}

}  // namespace
}  // namespace vrex
