// The Mercator camera, the zoom range, tile addresses and the dark look's arithmetic.
#include "core/map/MapProjection.h"
#include "core/map/MapTileLook.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vrex::testing {
namespace {

namespace mp = mapProjection;

// Checks the map's arithmetic on plain values, with no widget, clock or network. Places go to a
// unit square world and back, a camera turns world points into view pixels and back, and clamping
// keeps zoom and centre in range. The later tests fill tile address templates and run the dark
// colour matrix on single pixels and on a whole tile. Expected values are written out by hand, so
// a change to a formula shows up here as a number.
TEST(MapProjectionTest, pointsSurviveTheRoundTrip)
{
    // The latitudes of 85 and -85 lie just inside the Mercator limit of about 85.05. A point
    // beyond it would be clamped and could not come back unchanged.
    const LatLng points[] = {{0, 0}, {48.9, 19.5}, {-33.87, 151.21}, {85, -179.9}, {-85, 179.9}, {49.1951, 20.0646}};
    for (const LatLng point : points) {
        const LatLng back = mp::unproject(mp::project(point));
        EXPECT_NEAR(back.latitude, point.latitude, 1e-9) << point.latitude << "," << point.longitude;
        EXPECT_NEAR(back.longitude, point.longitude, 1e-9) << point.latitude << "," << point.longitude;
    }
    // The corners of the square world.
    EXPECT_NEAR(mp::project({mp::maxLatitude, -180}).y(), 0, 1e-9);
    EXPECT_NEAR(mp::project({-mp::maxLatitude, 180}).y(), 1, 1e-9);
    EXPECT_NEAR(mp::project({0, 0}).x(), 0.5, 1e-12);
    // Beyond the poles clamps, beyond the antimeridian wraps.
    EXPECT_NEAR(mp::project({89.9, 0}).y(), 0, 1e-9);
    // World x wraps by whole turns: 1.25 becomes 0.25, and 0.25 · 360 - 180 is -90. In the same
    // way -0.25 becomes 0.75, which is 90.
    EXPECT_NEAR(mp::unproject(QPointF(1.25, 0.5)).longitude, -90, 1e-9);
    EXPECT_NEAR(mp::unproject(QPointF(-0.25, 0.5)).longitude, 90, 1e-9);
}

TEST(MapProjectionTest, cameraPointsAndPlacesAreInverse)
{
    const QSizeF view(800, 600);
    mp::Camera camera{mp::project({48.9, 19.5}), 6.2};
    EXPECT_EQ(camera.pointOf(camera.center, view), QPointF(400, 300));
    for (const QPointF point : {QPointF(0, 0), QPointF(799, 10), QPointF(123.5, 456.25)}) {
        const QPointF back = camera.pointOf(camera.worldAt(point, view), view);
        EXPECT_NEAR(back.x(), point.x(), 1e-6);
        EXPECT_NEAR(back.y(), point.y(), 1e-6);
    }
    // Zooming about a point keeps the place under it.
    const QPointF anchor(100, 500);
    const QPointF before = camera.worldAt(anchor, view);
    const mp::Camera zoomed = camera.zoomedAbout(9.7, anchor, view);
    EXPECT_DOUBLE_EQ(zoomed.zoom, 9.7);
    // The tolerance is in world units. At zoom 9.7 the world is about 213000 px wide, so 1e-12 is
    // far less than a pixel.
    EXPECT_NEAR(zoomed.worldAt(anchor, view).x(), before.x(), 1e-12);
    EXPECT_NEAR(zoomed.worldAt(anchor, view).y(), before.y(), 1e-12);
}

TEST(MapProjectionTest, zoomStaysWithinThreeToEighteen)
{
    // NaN must come out as the lower bound. A clamp made only of comparisons would let it through,
    // since each comparison with NaN is false.
    const struct {
        double in;
        double out;
    } cases[] = {{-4, 3}, {0, 3}, {2.99, 3}, {3, 3}, {6.2, 6.2}, {18, 18}, {18.01, 18}, {40, 18}, {NAN, 3},
                 {INFINITY, 18}, {-INFINITY, 3}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(mp::clampZoom(c.in), c.out) << c.in;
    EXPECT_EQ(mp::tileLevel(6.2), 6);
    // The level is the nearest whole zoom, not the one below, and it is held to the same range: 1
    // gives 3 and 25 gives 18.
    EXPECT_EQ(mp::tileLevel(6.6), 7);
    EXPECT_EQ(mp::tileLevel(1), 3);
    EXPECT_EQ(mp::tileLevel(25), 18);
    const QSizeF view(400, 300);
    EXPECT_DOUBLE_EQ((mp::Camera{{0.5, 0.5}, 0.5}.clamped(view).zoom), 3);
}

TEST(MapProjectionTest, cameraNeverShowsSpaceBeyondThePolesOnceTheWorldIsHighEnough)
{
    const QSizeF view(400, 300);
    // Zoom 3: the world is 2048 px high, so the centre stays 150 px inside it.
    const mp::Camera top = mp::Camera{{0.3, 0.0}, 3}.clamped(view);
    EXPECT_NEAR(top.center.y(), 150.0 / 2048, 1e-12);
    const mp::Camera bottom = mp::Camera{{1.3, 1.0}, 3}.clamped(view);
    EXPECT_NEAR(bottom.center.y(), 1 - 150.0 / 2048, 1e-12);
    // Only the height is limited; x wraps instead, so 1.3 becomes 0.3.
    EXPECT_NEAR(bottom.center.x(), 0.3, 1e-12);
}

TEST(MapProjectionTest, tileAddressesFillTheTemplate)
{
    EXPECT_EQ(mp::tileUrl(QStringLiteral("https://tile.example.org/{z}/{x}/{y}.png"), 6, 35, 22),
              QStringLiteral("https://tile.example.org/6/35/22.png"));
    // A template with {s} gets a host letter as well, which is c for this tile.
    EXPECT_EQ(mp::tileUrl(QStringLiteral("https://{s}.tiles.example/{z}/{x}/{y}"), 3, 1, 1),
              QStringLiteral("https://c.tiles.example/3/1/1"));
}

// Results are rounded and held to 0 to 255. Land's blue is 0.856·233 − 1.43·239 − 0.426·242 + 255
// = 9.6, which gives 10.
TEST(MapTileLookTest, theDarkMatrixTurnsLightIntoDarkAndKeepsWaterBlue)
{
    namespace look = mapTileLook;
    const struct {
        QRgb in;
        QRgb out;
    } cases[] = {
        // White (land) becomes black; black becomes white; alpha passes through.
        {0xFFFFFFFF, 0xFF000000},
        {0xFF000000, 0xFFFFFFFF},
        {0x80FFFFFF, 0x80000000},
        // OpenStreetMap's land (242, 239, 233): red 0.574·242 − 1.43·239 − 0.144·233 + 255 = 18.6.
        {qRgb(242, 239, 233), qRgb(19, 16, 10)},
        // Water (170, 211, 223) stays the bluest channel: blue 0.856·223 − 1.43·211 − 0.426·170 + 255 = 71.7.
        {qRgb(170, 211, 223), qRgb(19, 60, 72)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(look::applyMatrix(look::darkMatrix, c.in), c.out) << std::hex << c.in << " -> "
                                                                    << look::applyMatrix(look::darkMatrix, c.in);
    }
    // The whole-tile path agrees with the one-pixel path.
    QImage tile(4, 4, QImage::Format_ARGB32);
    tile.fill(QColor(242, 239, 233));
    // The odd pixel is off the diagonal, so a mix-up of rows and columns would put land where
    // water is expected.
    tile.setPixel(1, 2, qRgb(170, 211, 223));
    // Converted back so the comparison does not depend on the format darkTile returns.
    const QImage dark = look::darkTile(tile).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(dark.pixel(0, 0), qRgb(19, 16, 10));
    EXPECT_EQ(dark.pixel(1, 2), qRgb(19, 60, 72));
}

}  // namespace
}  // namespace vrex::testing
