// The focus geometry: the region of a photo that holds the holds, the box aspect, fitting to a box
// and placing the photo so the region covers it.
#include "core/holds/painters/HoldFocus.h"
#include "tests/app/core/holds/painters/PaintersFixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vrex;
using vrex::testing::holdAt;

namespace {

constexpr double holdFocusTestNan = std::numeric_limits<double>::quiet_NaN();
constexpr double holdFocusTestInf = std::numeric_limits<double>::infinity();

RoutePoint onPhoto(RoutePoint point, int photoIndex)
{
    point.photoIndex = photoIndex;
    return point;
}

void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.left(), expected.left(), 1e-9);
    EXPECT_NEAR(actual.top(), expected.top(), 1e-9);
    EXPECT_NEAR(actual.right(), expected.right(), 1e-9);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), 1e-9);
}

}  // namespace

TEST(HoldFocus, theFocusRectangleOfAPhotosHolds)
{
    struct Case {
        const char* name;
        QList<RoutePoint> points;
        int photoIndex;
        std::optional<QRectF> expected;
    };
    const Case cases[] = {
        {"no holds", {}, 0, std::nullopt},
        {"holds only on another photo", {onPhoto(holdAt(0.5, 0.5), 1)}, 0, std::nullopt},
        {"only coordinates that are not numbers",
         {holdAt(holdFocusTestNan, 0.5), holdAt(0.5, holdFocusTestInf, HoldType::top, HoldMarkerSize::small,
                                                QList<double>{holdFocusTestNan, 0.1, 0.2, holdFocusTestInf})},
         0, std::nullopt},
        {"one hold in the middle", {holdAt(0.5, 0.5)}, 0, QRectF(QPointF(0.35, 0.35), QPointF(0.65, 0.65))},
        {"one hold in the corner", {holdAt(0, 0)}, 0, QRectF(QPointF(0, 0), QPointF(0.3, 0.3))},
        {"the requested photo only", {onPhoto(holdAt(0.9, 0.9), 1), onPhoto(holdAt(0.1, 0.1), 0)}, 1,
         QRectF(QPointF(0.7, 0.7), QPointF(1, 1))},
        // 0.2..0.6 across: 0.4 × 1.4 = 0.56 wide round 0.4; 0.5 down: 0.3 high.
        {"grown by a fifth on each side", {holdAt(0.2, 0.5), holdAt(0.6, 0.5)}, 0, QRectF(0.12, 0.35, 0.56, 0.3)},
        {"spread over more than 1 / 1.4", {holdAt(0.1, 0.4), holdAt(0.85, 0.5)}, 0, QRectF(0, 0.3, 1, 0.3)},
        // Outline vertices widen the box, the trailing odd number is ignored, and a vertex outside
        // the photo still leaves the result within it.
        {"outline vertices count",
         {holdAt(0.5, 0.5, HoldType::top, HoldMarkerSize::small, QList<double>{0.4, 0.5, 0.6, 0.5, 0.5, 0.3, 0.99})}, 0,
         QRectF(0.35, 0.25, 0.3, 0.3)},
        {"a vertex outside the photo",
         {holdAt(0.9, 0.5, HoldType::top, HoldMarkerSize::small, QList<double>{1.2, 0.5, 0.9, 0.4, 0.8, 0.6})}, 0,
         QRectF(0.44, 0.35, 0.56, 0.3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto focus = holdFocusRect(c.points, c.photoIndex);
        ASSERT_EQ(focus.has_value(), c.expected.has_value());
        if (focus) expectRect(*focus, *c.expected);
    }
}

TEST(HoldFocus, theBoxAspectIsThePixelAspectClamped)
{
    struct Case {
        const char* name;
        QRectF focus;
        double photoAspect;
        double expected;
    };
    const Case cases[] = {
        {"a square region of a 4:3 photo", QRectF(0.2, 0.2, 0.3, 0.3), 4.0 / 3, 4.0 / 3},
        {"tall and narrow", QRectF(0.4, 0, 0.3, 1), 0.75, 0.8},
        {"wide and flat", QRectF(0, 0.4, 1, 0.3), 2, 1.8},
        {"without height", QRectF(0.2, 0.5, 0.3, 0), 1.5, 1.5},
        {"without width", QRectF(0.2, 0.5, 0, 0.3), 1.5, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(focusBoxAspect(c.focus, c.photoAspect), c.expected, 1e-9);
    }
}

TEST(HoldFocus, fittingWidensOrHeightensAboutTheCentreWithinThePhoto)
{
    struct Case {
        const char* name;
        QRectF focus;
        double photoAspect;
        double boxAspect;
        QRectF expected;
    };
    const QRectF square(0.35, 0.35, 0.3, 0.3);
    const Case cases[] = {
        {"a box aspect of 0", square, 4.0 / 3, 0, square},
        {"a box aspect that is not a number", square, 4.0 / 3, holdFocusTestNan, square},
        {"a photo aspect that is infinite", square, holdFocusTestInf, 1, square},
        // 0.3 × 4/3 = 0.4 wide in pixels, 0.3 high: heightened to 0.4.
        {"a 4:3 photo into a square", square, 4.0 / 3, 1, QRectF(0.35, 0.3, 0.3, 0.4)},
        // 0.3 × 0.5 = 0.15 wide, 0.3 high: widened to 0.3 pixel-wide = 0.6 of the photo.
        {"a tall photo into a square", square, 0.5, 1, QRectF(0.2, 0.35, 0.6, 0.3)},
        // The height would be 1.6: capped at 1 (narrower than asked), kept in the photo.
        {"capped at the whole photo", QRectF(0, 0.4, 1, 0.3), 1.6, 1, QRectF(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(fitFocusToBox(c.focus, c.photoAspect, c.boxAspect), c.expected);
    }
}

TEST(HoldFocus, thePhotoIsPlacedSoTheFocusCoversTheBoxAroundItsCentre)
{
    // A 4:3 photo, focus 0.35..0.65 across and 0.3..0.7 down (a square region) in a 60 × 60 box:
    // scale 60 / 0.4 = 150 high, 200 wide; the focus centre (0.5, 0.5) lands at (30, 30).
    const QRectF photo = focusedImageRect(QSizeF(60, 60), QRectF(0.35, 0.3, 0.3, 0.4), 4.0 / 3);
    expectRect(photo, QRectF(30 - 100, 30 - 75, 200, 150));
    // The focus region maps exactly onto the box.
    expectRect(QRectF(photo.left() + 0.35 * photo.width(), photo.top() + 0.3 * photo.height(), 0.3 * photo.width(),
                      0.4 * photo.height()),
               QRectF(0, 0, 60, 60));
    // Off-centre focus: the larger scale wins, the region's centre still lands in the middle.
    const QRectF wide = focusedImageRect(QSizeF(100, 50), QRectF(0.5, 0.5, 0.5, 0.5), 1);
    EXPECT_NEAR(wide.left() + 0.75 * wide.width(), 50, 1e-9);
    EXPECT_NEAR(wide.top() + 0.75 * wide.height(), 25, 1e-9);
    EXPECT_NEAR(wide.width(), 200, 1e-9);
    // A focus without extent places the whole photo covering the box instead of at infinity.
    const QRectF flat = focusedImageRect(QSizeF(60, 60), QRectF(0.5, 0.5, 0, 0), 2);
    expectRect(flat, QRectF(30 - 60, 0, 120, 60));
}
