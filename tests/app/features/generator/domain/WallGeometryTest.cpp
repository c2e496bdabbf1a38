/*
 * Checks the numbers WallGeometry derives from a photo's size, its lens data and the wall profile.
 * Apart from the static lensScale, templates are built from small field maps, a geometry is
 * constructed from them, and its results are compared with values worked out in the test. Two
 * mappings are covered: straight interpolation between section bounds when no camera can be
 * solved, and a solved camera with pitch and distance. The wide-lens scaling and the reach circle
 * build on that row mapping. Photo rows grow downwards, so bounds fall from the wall's base to its
 * top while metres along the wall rise.
 */
#include "features/generator/domain/WallGeometry.h"

#include "GeometryFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace vrex {
namespace {

using geometrytest::linearWall;
using geometrytest::numbers;
using geometrytest::templateOf;

// Fields for a portrait 4:3 photo with a 26 mm equivalent focal. Bounds need one more entry than
// lengths, because every section lies between two neighbouring bounds.
firestore::ValueMap profileOf(firestore::Value lengths, firestore::Value angles, firestore::Value bounds)
{
    return firestore::ValueMap{{"photoW", 3000}, {"photoH", 4000}, {"focal35", 26.0}, {"lengths", std::move(lengths)},
        {"angles", std::move(angles)}, {"bounds", std::move(bounds)}};
}

// An equivalent focal outside 8 to 300 is ignored in favour of the sensor focal, or of 18 when
// there is none. One inside that range is still clamped: 8.0 is accepted and becomes 10. The
// sensor focal is scaled by a factor that depends on its size: 4.2 mm gives 4.7 * 4.2 = 19.74, 50
// mm gives 1.5 * 50 = 75, and 90 mm at 1.5 would be 135, so it ends at 120.
TEST(WallGeometryLens, FocalLengthAndViewAnglesFollowThePhotoAndItsLensData)
{
    struct Case {
        const char* name;
        int photoW;
        int photoH;
        std::optional<double> focal35;
        std::optional<double> focalMm;
        double focal;
        double tanHalfV;
        double tanHalfH;
    };
    // Half the long side of the 35 mm frame: 21.633 / 1.25 = 17.3064 for 4:3, 21.633 / 1.1473 =
    // 18.8548 for 16:9.
    const Case cases[] = {
        {"no photo size, no lens data", 0, 0, std::nullopt, std::nullopt, 18, 0.961467, 0.721100},
        {"equivalent below 8, small sensor focal", 3000, 4000, 7.9, 4.2, 19.74, 17.3064 / 19.74, 12.9798 / 19.74},
        {"equivalent above 300, full frame-ish focal", 3000, 4000, 400.0, 50.0, 75, 17.3064 / 75, 12.9798 / 75},
        {"long focal alone is clamped to 120", 3000, 4000, std::nullopt, 90.0, 120, 17.3064 / 120, 12.9798 / 120},
        {"short equivalent is clamped to 10", 3000, 4000, 8.0, std::nullopt, 10, 1.73064, 1.29798},
        {"equivalent below 8 without focal", 3000, 4000, 5.0, std::nullopt, 18, 0.961467, 0.721100},
        {"landscape 4:3", 4000, 3000, 26.0, std::nullopt, 26, 12.9798 / 26, 17.3064 / 26},
        {"landscape 16:9", 1920, 1080, 24.0, std::nullopt, 24, 0.5625 * 18.85477 / 24, 18.85477 / 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firestore::ValueMap data{{"photoW", c.photoW}, {"photoH", c.photoH}};
        // An absent focal leaves its key out of the document, so the reader meets a missing field
        // and not a null or a zero.
        if (c.focal35)
            data.insert("focal35", *c.focal35);
        if (c.focalMm)
            data.insert("focalMm", *c.focalMm);
        const WallGeometry geometry(templateOf(data));
        EXPECT_NEAR(geometry.focal35(), c.focal, 1e-9);
        // The expected tangents come from constants rounded to a few decimals, hence a much wider
        // tolerance than for the focal length.
        EXPECT_NEAR(geometry.tanHalfV(), c.tanHalfV, 2e-5);
        EXPECT_NEAR(geometry.tanHalfH(), c.tanHalfH, 2e-5);
    }
    // Without a photo size the aspect, width over height, is that of a 3:4 portrait.
    EXPECT_DOUBLE_EQ(WallGeometry(templateOf({})).aspect(), 0.75);
    EXPECT_DOUBLE_EQ(WallGeometry(templateOf({{"photoW", 1920}, {"photoH", 1080}})).aspect(), 1920.0 / 1080.0);
}

TEST(WallGeometryUnsolved, RowsMapLinearlyWithinEachSectionAndWidthFollowsTheVerticalScale)
{
    // Two straight sections of 0.1 m: the top is only 0.2 m high, too low for a camera solve.
    const WallGeometry geometry(templateOf(firestore::ValueMap{
        {"lengths", numbers({0.1, 0.1})}, {"angles", numbers({0, 0})}, {"bounds", numbers({0.9, 0.5, 0.1})}}));
    // The expectations below hold for the linear mapping alone, so the test stops here if a camera
    // was solved.
    ASSERT_FALSE(geometry.solved());
    EXPECT_EQ(geometry.pitch(), 0);
    EXPECT_EQ(geometry.distance(), 0);

    struct Row {
        double y;
        double s;
    };
    // Both sections span 0.4 of the photo's height for 0.1 m, which is 0.25 m per photo height.
    // Rows outside the bounds continue at the slope of the nearest section: 0.95 gives (0.9 -
    // 0.95) * 0.25 = -0.0125, and 0.05 gives 0.2 + 0.05 * 0.25 = 0.2125.
    const Row rows[] = {{0.95, -0.0125}, {0.9, 0}, {0.7, 0.05}, {0.5, 0.1}, {0.3, 0.15}, {0.1, 0.2}, {0.05, 0.2125}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.y);
        EXPECT_NEAR(geometry.sAt(row.y), row.s, 1e-12);
        EXPECT_NEAR(geometry.dsDy(row.y), 0.25, 1e-9);
        EXPECT_NEAR(geometry.xScaleAt(row.y), geometry.dsDy(row.y) * 0.75, 1e-12);
    }
    // Distance along the wall goes negative below the base row, but height stops at the ground.
    EXPECT_EQ(geometry.heightAt(0.95), 0);
    EXPECT_NEAR(geometry.heightAt(0.3), 0.15, 1e-12);
    EXPECT_NEAR(geometry.totalHeight(), 0.2, 1e-12);
    EXPECT_EQ(geometry.sectionOf(0.7), 0);
    // A row exactly on a shared bound belongs to the lower section, and rows above the last bound
    // stay in the top section.
    EXPECT_EQ(geometry.sectionOf(0.5), 0);
    EXPECT_EQ(geometry.sectionOf(0.3), 1);
    EXPECT_EQ(geometry.sectionOf(0.01), 1);

    // Metres across count from the photo's vertical centre line: 0.25 - 0.5 = -0.25 photo widths,
    // at 0.25 * 0.75 = 0.1875 m each.
    const QPointF meters = geometry.toMeters(0.25, 0.7);
    EXPECT_NEAR(meters.x(), -0.25 * 0.1875, 1e-9);
    EXPECT_NEAR(meters.y(), 0.05, 1e-12);
}

// The camera in front of a vertical wall of 4 m, solved here by another route: for a distance D the
// base row's ray fixes the pitch, and D is bisected until the top row's ray meets the top.
TEST(WallGeometrySolved, VerticalWallMatchesTheCameraWorkedOutByDistance)
{
    const WallGeometry geometry(templateOf(profileOf(numbers({4}), numbers({0}), numbers({0.93, 0.07}))));
    ASSERT_TRUE(geometry.solved());

    // These must equal the constants the geometry works with. The comparisons of distance and
    // pitch allow 1e-9, so another rounding of 17.3064 would already fail them.
    const double tanHalfV = 17.3064 / 26;
    const double tanHalfH = 0.75 * 17.3064 / 26;
    // Angle of a row's ray from the optical axis, positive above the centre. Row 0.93 gives
    // atan(-0.86 * 0.6656), about -29.8 degrees, and row 0.07 the same upwards.
    const auto rowAngle = [&](double y) { return std::atan((0.5 - y) * 2 * tanHalfV); };
    const double alphaBase = rowAngle(0.93);
    const double alphaTop = rowAngle(0.07);
    // The camera sits 0.2 m above the wall's base, so the ray to the base drops by atan(0.2 / d).
    // Taking the base row's own angle away leaves the pitch.
    const auto pitchFor = [&](double d) { return std::atan(-0.2 / d) - alphaBase; };
    const auto topMiss = [&](double d) { return 0.2 + d * std::tan(pitchFor(d) + alphaTop) - 4.0; };
    double near = 0.5;
    double far = 60;
    // Too near, the top ray passes below the top; too far, above it.
    ASSERT_LT(topMiss(near), 0);
    // Bisection needs opposite signs at the two ends; without them the loop would run to one end
    // and return a meaningless distance.
    ASSERT_GT(topMiss(far), 0);
    // 200 halvings of a 59.5 m bracket go far past the precision of a double, so the result no
    // longer depends on the count.
    for (int i = 0; i < 200; ++i) {
        const double mid = (near + far) / 2;
        (topMiss(mid) < 0 ? near : far) = mid;
    }
    const double distance = (near + far) / 2;
    const double pitch = pitchFor(distance);
    EXPECT_NEAR(geometry.distance(), distance, 1e-9);
    EXPECT_NEAR(geometry.pitch(), pitch, 1e-9);
    // Both ends of the starting bracket lie outside 2.5 to 2.8 m, so a search that slid to an end
    // is caught here as well.
    EXPECT_GT(distance, 2.5);
    EXPECT_LT(distance, 2.8);

    for (double y : {0.93, 0.8, 0.5, 0.3, 0.07}) {
        SCOPED_TRACE(y);
        const double a = pitch + rowAngle(y);
        const double s = 0.2 + distance * std::tan(a);
        EXPECT_NEAR(geometry.sAt(y), s, 1e-7);
        EXPECT_NEAR(geometry.heightAt(y), std::max(s, 0.0), 1e-7);
        // Depth of the hit along the optical axis times the view's width per unit of depth.
        const double width = distance / std::cos(a) * std::cos(a - pitch) * 2 * tanHalfH;
        EXPECT_NEAR(geometry.xScaleAt(y), width, 1e-7);
        const QPointF meters = geometry.toMeters(0.8, y);
        EXPECT_NEAR(meters.x(), 0.3 * width, 1e-7);
        EXPECT_NEAR(meters.y(), s, 1e-7);
    }
    // The two bound rows are held to 1e-12, tighter than the rows between them: they must land on
    // the ends of the section itself.
    EXPECT_NEAR(geometry.sAt(0.93), 0, 1e-12);
    EXPECT_NEAR(geometry.sAt(0.07), 4, 1e-12);
    EXPECT_NEAR(geometry.totalHeight(), 4, 1e-12);
}

// Takes the check the other way round: sAt gives a point on the leaning wall, and the angle from
// the camera to that point must equal the angle of the row it came from. This needs no second
// solver.
TEST(WallGeometrySolved, OverhangingWallPointsLieOnTheirRowsRays)
{
    // The reader's default profile: one section of 4 m at 30 degrees between rows 0.93 and 0.07.
    const WallGeometry geometry(templateOf({{"photoW", 3000}, {"photoH", 4000}}));
    ASSERT_TRUE(geometry.solved());
    const double theta = 30 * std::numbers::pi / 180;
    for (double y : {0.9, 0.75, 0.5, 0.25, 0.1}) {
        SCOPED_TRACE(y);
        const double s = geometry.sAt(y);
        // The wall point at s, in the camera's vertical plane.
        const double px = geometry.distance() - s * std::sin(theta);
        // Height shrinks with the cosine: the full 4 m at 30 degrees rise to 4 * 0.866 = 3.464 m.
        const double pz = s * std::cos(theta);
        const double rayAngle = geometry.pitch() + std::atan((0.5 - y) * 2 * geometry.tanHalfV());
        EXPECT_NEAR(std::atan2(pz - 0.2, px), rayAngle, 1e-7);
        EXPECT_NEAR(geometry.heightAt(y), pz, 1e-9);
    }
    EXPECT_NEAR(geometry.sAt(0.93), 0, 1e-12);
    EXPECT_NEAR(geometry.sAt(0.07), 4, 1e-12);
    EXPECT_NEAR(geometry.totalHeight(), 4 * std::cos(theta), 1e-12);
    // An overhang runs towards the camera, which is the negative direction: 4 * sin(30 degrees) =
    // 2 m.
    EXPECT_NEAR(geometry.profileX().last(), -2, 1e-12);
}

TEST(WallGeometrySolved, SectionBoundariesMapToTheirLengthsAndRowsRiseMonotonically)
{
    const WallGeometry geometry(
        templateOf(profileOf(numbers({2, 2.5}), numbers({0, 40}), numbers({0.95, 0.55, 0.05}))));
    ASSERT_TRUE(geometry.solved());
    EXPECT_NEAR(geometry.sAt(0.95), 0, 1e-12);
    EXPECT_NEAR(geometry.sAt(0.55), 2, 1e-12);
    EXPECT_NEAR(geometry.sAt(0.05), 4.5, 1e-12);
    // The upright 2 m count in full and the leaning 2.5 m by their cosine: 2 + 2.5 * 0.766 = 3.915
    // m.
    const double top = 2 + 2.5 * std::cos(40 * std::numbers::pi / 180);
    EXPECT_NEAR(geometry.heightAt(0.55), 2, 1e-12);
    EXPECT_NEAR(geometry.heightAt(0.05), top, 1e-12);
    EXPECT_NEAR(geometry.totalHeight(), top, 1e-12);
    EXPECT_EQ(geometry.heightAt(0.99), 0);
    // The walk starts at the photo's bottom edge, below the base bound, and climbs to row 0. It
    // therefore also crosses both stretches outside the bounds and the joint at 0.55, where a jump
    // backwards would show.
    double previous = geometry.sAt(1.0);
    for (int i = 99; i >= 0; --i) {
        const double s = geometry.sAt(i / 100.0);
        EXPECT_GT(s, previous) << "row " << i / 100.0;
        EXPECT_GE(geometry.dsDy(i / 100.0), 0);
        previous = s;
    }
    EXPECT_EQ(geometry.sectionOf(0.7), 0);
    EXPECT_EQ(geometry.sectionOf(0.3), 1);
}

// The middle of an edge loses 0.05, half of a corner's 0.1. Points outside the photo keep the
// corner's value instead of shrinking further.
TEST(WallGeometryLensScale, OneAtTheCentreAndNineTenthsInTheCorners)
{
    EXPECT_DOUBLE_EQ(WallGeometry::lensScale(0.5, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(WallGeometry::lensScale(0, 0), 0.9);
    EXPECT_DOUBLE_EQ(WallGeometry::lensScale(1, 1), 0.9);
    EXPECT_DOUBLE_EQ(WallGeometry::lensScale(0, 0.5), 0.95);
    EXPECT_DOUBLE_EQ(WallGeometry::lensScale(2, -1), 0.9);
}

// The plain and the wide geometry differ in the wideLens flag alone, so the plain one serves as
// the reference for the scaled result.
TEST(WallGeometryMapping, PhotoToMetresAndBackReturnsThePointWithAndWithoutWideLens)
{
    firestore::ValueMap plainData{{"photoW", 3000}, {"photoH", 4000}, {"focal35", 16.0}};
    firestore::ValueMap wideData = plainData;
    wideData.insert("wideLens", true);
    const WallGeometry plain(templateOf(plainData));
    const WallGeometry wide(templateOf(wideData));
    ASSERT_TRUE(plain.solved());
    for (double x : {0.05, 0.3, 0.5, 0.7, 0.95}) {
        for (double y : {0.05, 0.3, 0.5, 0.7, 0.95}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(x).arg(y).toStdString());
            const QPointF plainMeters = plain.toMeters(x, y);
            const QPointF plainBack = plain.toPhoto(plainMeters.x(), plainMeters.y());
            EXPECT_NEAR(plainBack.x(), x, 1e-9);
            EXPECT_NEAR(plainBack.y(), y, 1e-9);

            // The wide lens pulls every point towards the photo centre's row and line.
            const double k = WallGeometry::lensScale(x, y);
            // The scaling works about the centre row's place on the wall, not about the ground, so
            // s0 is taken off before multiplying and added back afterwards.
            const double s0 = plain.sAt(0.5);
            const QPointF wideMeters = wide.toMeters(x, y);
            EXPECT_NEAR(wideMeters.x(), plainMeters.x() * k, 1e-12);
            EXPECT_NEAR(wideMeters.y(), s0 + (plainMeters.y() - s0) * k, 1e-12);
            const QPointF wideBack = wide.toPhoto(wideMeters.x(), wideMeters.y());
            // The way back through the wide lens is held to 1e-5, against 1e-9 for the plain one.
            EXPECT_NEAR(wideBack.x(), x, 1e-5);
            EXPECT_NEAR(wideBack.y(), y, 1e-5);
        }
    }
    // At the centre the scale is 1 and both offsets are 0, so the wide lens changes nothing.
    EXPECT_EQ(wide.toMeters(0.5, 0.5), plain.toMeters(0.5, 0.5));
    // Far above the photo the row bisection ends at its top edge; x is not clamped.
    EXPECT_LT(plain.toPhoto(0, 50).y(), 1e-9);
    EXPECT_GT(plain.toPhoto(0, -50).y(), 1 - 1e-9);
    EXPECT_GT(plain.toPhoto(100, 2).x(), 1);
}

TEST(WallGeometryReach, ReachIsTheMeanOfTheCircleDiametersWithinItsLimits)
{
    // 3 m per photo height everywhere and 2.25 m per photo width: a circle of radius r reaches
    // 2.25 r across and 3 * 1.5 r / 2 = 2.25 r up and down, 4.5 r in all.
    firestore::ValueMap data = linearWall(3);
    data.insert("reach", firestore::ValueMap{{"x", 0.1}, {"y", 0.5}, {"r", 0.2}});
    const WallGeometry geometry(templateOf(data));
    ASSERT_FALSE(geometry.solved());
    // Without an argument the template's stored circle is measured: 4.5 * 0.2 = 0.9 m. A circle
    // passed in replaces it. Results stay within 0.6 to 4.0 m, so radius 0.05, worth 0.225 m,
    // reads as 0.6.
    EXPECT_NEAR(geometry.reachMeters(), 0.9, 1e-9);
    EXPECT_NEAR(geometry.reachMeters(ReachCircle{0.9, 0.5, 0.3}), 1.35, 1e-9);
    EXPECT_DOUBLE_EQ(geometry.reachMeters(ReachCircle{0.5, 0.5, 0.05}), 0.6);
    EXPECT_NEAR(geometry.radiusForMeters(0.3, 0.5), 1.75 / 4.5, 1e-9);

    // Too steep a scale for a radius as small as 0.05; too flat for 1.75 m within 0.75.
    const WallGeometry steep(templateOf(linearWall(30)));
    // Ten times the scale makes it 45 m per unit of radius: 0.75 would reach 33.75 m and is cut to
    // 4.0, while 1.75 m would need 0.039 and gets the smallest radius, 0.05.
    EXPECT_DOUBLE_EQ(steep.reachMeters(ReachCircle{0.5, 0.5, 0.75}), 4.0);
    EXPECT_NEAR(steep.radiusForMeters(0.5, 0.5), 0.05, 1e-9);
    // Here a unit of radius is worth 1.95 m, so 1.75 m would need 0.897, above the largest radius.
    const WallGeometry flat(templateOf(linearWall(1.3)));
    const double radius = flat.radiusForMeters(0.5, 0.5);
    EXPECT_NEAR(radius, 0.75, 1e-9);
    EXPECT_LE(radius, 0.75);

    // On a solved wall the default radius reaches 1.75 m.
    const WallGeometry solved(templateOf({{"photoW", 3000}, {"photoH", 4000}}));
    const double r = solved.radiusForMeters(0.4, 0.6);
    // The radius has to lie strictly inside its limits; a clamped one would not reach 1.75 m in
    // the round trip below.
    EXPECT_GT(r, 0.05);
    EXPECT_LT(r, 0.75);
    EXPECT_NEAR(solved.reachMeters(ReachCircle{0.4, 0.6, r}), 1.75, 1e-9);
}

}  // namespace
}  // namespace vrex

namespace vrex {
namespace {

// The broken profiles arrive through copyWith and not from a document, so the geometry itself has
// to fall back. It replaces sections and bounds together, even if one of the two lists was usable.
TEST(WallGeometryProfile, AProfileThatDoesNotFitItsBoundsMapsAsTheReadersDefault)
{
    const WallTemplate stored = geometrytest::templateOf({{"photoW", 3000}, {"photoH", 4000}});
    const WallGeometry reference(stored);
    struct Case {
        const char* name;
        WallTemplateChanges changes;
    };
    WallTemplateChanges tooFewBounds;
    tooFewBounds.bounds = QList<double>{0.9};
    WallTemplateChanges rising;
    rising.bounds = QList<double>{0.2, 0.8};
    WallTemplateChanges noSections;
    noSections.sections = QList<WallSection>{};
    WallTemplateChanges extraSection;
    // Two sections need three bounds, and the stored template keeps its two.
    extraSection.sections = QList<WallSection>{WallSection{2, 0}, WallSection{2, 10}};
    const Case cases[] = {
        {"one bound", tooFewBounds}, {"rising bounds", rising}, {"no sections", noSections},
        {"more sections than bounds allow", extraSection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WallGeometry geometry(stored.copyWith(c.changes));
        EXPECT_EQ(geometry.bounds(), (QList<double>{0.93, 0.07}));
        EXPECT_EQ(geometry.sections(), (QList<WallSection>{WallSection{4.0, 30.0}}));
        EXPECT_TRUE(geometry.solved());
        for (double y : {0.0, 0.3, 0.6, 1.0}) {
            // Exact equality is meant: the same profile has to go through the same calculation,
            // with no tolerance for a nearby one.
            EXPECT_EQ(geometry.sAt(y), reference.sAt(y));
            EXPECT_EQ(geometry.heightAt(y), reference.heightAt(y));
        }
    }
}

}  // namespace
}  // namespace vrex
