// Where a route photo is drawn in its box and how tall the photo strip is, without a screen.
#include "core/holds/painters/HoldFocus.h"
#include "core/routes/photos/RoutePhotoGeometry.h"
#include "core/routes/photos/RoutePhotoLook.h"
#include "tests/app/core/routes/photos/RoutePhotosFixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vrex;
using vrex::testing::photosTestHold;

namespace {

// Two holds in the bottom right corner: the region is the smallest allowed, 0.3 of the photo each
// way, pushed into the corner.
QList<RoutePoint> geometryCornerHolds()
{
    return {photosTestHold(0.9, 0.9, HoldType::start), photosTestHold(0.95, 0.85, HoldType::top)};
}

}  // namespace

TEST(RoutePhotoGeometryTest, thePhotoCoversOrIsContainedCentredOrFramesItsHolds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::optional<QRectF> corner = holdFocusRect(geometryCornerHolds());
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->left(), 0.7, 1e-9);
    EXPECT_NEAR(corner->top(), 0.7, 1e-9);
    struct Case {
        const char* name;
        QSizeF box;
        RoutePhotoFit fit;
        double ratio;
        std::optional<QRectF> focus;
        QRectF want;
    };
    const Case cases[] = {
        // A portrait photo (1:2) in a wide box: contained, full height and centred across; covering,
        // full width and overflowing above and below alike.
        {"portrait contained in a wide box", {400, 200}, RoutePhotoFit::contain, 0.5, {}, {150, 0, 100, 200}},
        {"portrait covering a wide box", {400, 200}, RoutePhotoFit::cover, 0.5, {}, {0, -300, 400, 800}},
        {"wide photo contained in a tall box", {200, 400}, RoutePhotoFit::contain, 2, {}, {0, 150, 200, 100}},
        {"wide photo covering a tall box", {200, 400}, RoutePhotoFit::cover, 2, {}, {-300, 0, 800, 400}},
        // Ratios that cannot be used are 4:3.
        {"zero ratio", {400, 200}, RoutePhotoFit::cover, 0, {}, {0, -50, 400, 300}},
        {"negative ratio", {400, 200}, RoutePhotoFit::contain, -2, {}, {400.0 / 2 - 400.0 / 3, 0, 800.0 / 3, 200}},
        {"no ratio", {400, 200}, RoutePhotoFit::cover, nan, {}, {0, -50, 400, 300}},
        {"infinite ratio", {400, 200}, RoutePhotoFit::cover, infinity, {}, {0, -50, 400, 300}},
        // Holds in a corner of a 2:1 photo in a square box: the region is made square (0.3 × 0.6 of
        // the photo) and scaled to cover the box, so the photo's corner is the box's corner.
        {"holds in a corner", {300, 300}, RoutePhotoFit::contain, 2, corner, {-700, -200, 1000, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF got = routePhotoImageRect(c.box, c.fit, c.ratio, c.focus);
        EXPECT_NEAR(got.left(), c.want.left(), 1e-9);
        EXPECT_NEAR(got.top(), c.want.top(), 1e-9);
        EXPECT_NEAR(got.width(), c.want.width(), 1e-9);
        EXPECT_NEAR(got.height(), c.want.height(), 1e-9);
    }
}

TEST(RoutePhotoGeometryTest, theStripIsAsTallAsTheHoldsOrThePhotoAskWithinItsLimits)
{
    struct Case {
        const char* name;
        double ratio;
        QList<RoutePoint> holds;
        double height;
    };
    const Case cases[] = {
        {"a 4:3 photo without holds", 4.0 / 3, {}, 450},
        {"a portrait photo reaches the highest", 9.0 / 16, {}, 520},
        {"a panorama stays at the lowest", 4, {}, 200},
        {"not yet measured: 4:3", std::numeric_limits<double>::quiet_NaN(), {}, 450},
        // The corner region of a 2:1 photo is 0.6 : 0.3 in pixels, 2, kept to 1.8.
        {"holds in a corner of a wide photo", 2, geometryCornerHolds(), 600 / 1.8},
        // Holds from top to bottom of a narrow band: 0.3 wide over the whole height, kept to 0.8.
        {"holds in a tall band", 4.0 / 3,
         {photosTestHold(0.5, 0.02, HoldType::start), photosTestHold(0.5, 0.98, HoldType::top)}, 520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRectF> focus = holdFocusRect(c.holds);
        EXPECT_NEAR(routePhotoStripHeight(600, c.ratio, focus, 200, 520), c.height, 1e-9);
    }
}

TEST(RoutePhotoGeometryTest, theViewDecidesMarkersAndDarkeningAndAHeldPressShowsThePhotoAlone)
{
    struct Case {
        PhotoView view;
        bool peeking;
        RoutePhotoOverlay want;
        Glyph glyph;
    };
    const Case cases[] = {
        {PhotoView::route, false, {true, 0}, Glyph::visibility},
        {PhotoView::dim25, false, {true, 0.25}, Glyph::dimLight},
        {PhotoView::dim50, false, {true, 0.5}, Glyph::dimHalf},
        {PhotoView::dim75, false, {true, 0.75}, Glyph::dimDark},
        {PhotoView::plain, false, {false, 0}, Glyph::visibilityOff},
        {PhotoView::dim50, true, {false, 0}, Glyph::dimHalf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(photoViewName(c.view).toStdString() + (c.peeking ? " held" : ""));
        EXPECT_EQ(routePhotoOverlayFor(c.view, c.peeking), c.want);
        EXPECT_EQ(photoViewGlyph(c.view), c.glyph);
    }
    // Grown, glowing markers only with the focus look over a darkened photo.
    EXPECT_EQ(routeMarkerLookFor(true, 0.5), (RouteMarkerLook{1.35, true}));
    EXPECT_EQ(routeMarkerLookFor(false, 0.5), (RouteMarkerLook{1, false}));
    EXPECT_EQ(routeMarkerLookFor(true, 0), (RouteMarkerLook{1, false}));
}
