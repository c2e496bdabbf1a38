// The six painters rendered to pictures and probed at pixels: type colours at hold centres, the
// dim layer's holes, the cross, grown outlines, focus mode, line widths that ignore the zoom, and
// repainting by list identity.
#include "core/holds/painters/EditorLayers.h"
#include "core/holds/painters/FocusDimPainter.h"
#include "core/holds/painters/HoldDrawing.h"
#include "core/holds/painters/HoldOverlayPainter.h"
#include "core/holds/painters/HoldPainter.h"
#include "core/holds/painters/ReadOnlyHoldOverlayPainter.h"
#include "core/holds/painters/HoldPaths.h"
#include "core/holds/painters/ScanPainter.h"
#include "core/holds/painters/StrokePainter.h"
#include "core/theme/LookColours.h"
#include "tests/app/core/holds/painters/PaintersFixture.h"
#include "tests/support/Pictures.h"

#include <gtest/gtest.h>

using namespace vrex;
using vrex::testing::holdAt;
using vrex::testing::nearColour;
using vrex::testing::over;
using vrex::testing::paintedOver;
using vrex::testing::ringOutline;

namespace {

const QColor paintersTestGrey(128, 128, 128);

QColor at(double opacity, QColor colour) { return withOpacity(colour, opacity); }

// How many pixels of the row differ from the background: the thickness of a line crossing it.
int paintedRun(const QImage& image, int y, int fromX, int toX, QRgb background)
{
    int run = 0;
    for (int x = fromX; x < toX; ++x) run += image.pixel(x, y) != background ? 1 : 0;
    return run;
}

}  // namespace

TEST(HoldPainters, eachTypeShowsItsColourAtItsCentre)
{
    for (const HoldType type : kHoldTypes) {
        SCOPED_TRACE(holdTypeName(type).toStdString());
        const QColor c = holdTypeColour(type);
        const QList<RoutePoint> points{holdAt(0.5, 0.5, type, HoldMarkerSize::large)};
        // The thumbnail overlay, large radius: the fill at 0.45 over the flat inside of the shadow.
        // The probe sits off the cross a forbidden hold carries.
        const QImage overlay = paintedOver(QSize(200, 200), Qt::white, [&](QPainter& p) {
            HoldOverlayPainter({.points = points, .radius = 40}).paint(p, QSizeF(200, 200));
        });
        const QColor shadowed = over(at(0.22, Qt::black), Qt::white);
        EXPECT_TRUE(nearColour(overlay.pixel(100, 80), over(at(0.45, c), shadowed), 4)) << std::hex << overlay.pixel(100, 80);

        // The editor: fill 0.42 over the unblurred shadow (feet: over their white halo).
        const QImage editor = paintedOver(QSize(200, 200), paintersTestGrey, [&](QPainter& p) {
            HoldPainter({.points = points}).paint(p, QSizeF(200, 200));
        });
        const QColor under = type == HoldType::feet ? over(at(0.7, Qt::white), paintersTestGrey)
                                                    : over(at(0.3, Qt::black), paintersTestGrey);
        EXPECT_TRUE(nearColour(editor.pixel(100, 96), over(at(0.42, c), under), 3)) << std::hex << editor.pixel(100, 96);

        // Read-only, outside focus mode: fill 0.45.
        const QImage readOnly = paintedOver(QSize(200, 200), Qt::white, [&](QPainter& p) {
            ReadOnlyHoldOverlayPainter({.points = points, .radius = 40}).paint(p, QSizeF(200, 200));
        });
        const QColor readOnlyUnder = type == HoldType::feet ? QColor(Qt::white) : shadowed;
        EXPECT_TRUE(nearColour(readOnly.pixel(100, 80), over(at(0.45, c), readOnlyUnder), 4)) << std::hex << readOnly.pixel(100, 80);
    }
}

TEST(HoldPainters, theEditorOutlinesFeetInSlateAndOverlapsInRed)
{
    // A feet hold with an outline on a grey photo: slate outline at 1.4 × the width.
    const QList<double> ring = ringOutline(0.5, 0.5, 0.3, 0.3, 24);
    const QList<RoutePoint> feet{holdAt(0.5, 0.5, HoldType::feet, HoldMarkerSize::large, ring)};
    auto render = [&](const QSet<int>& overlaps) {
        return paintedOver(QSize(200, 200), paintersTestGrey, [&](QPainter& p) {
            HoldPainter({.points = feet, .overlaps = overlaps}).paint(p, QSizeF(200, 200));
        });
    };
    const QImage plain = render({});
    const QImage overlapping = render({0});
    const QColor slate = holdMarks::feetOutline;
    const QColor red = holdMarks::overlap;
    // Along the row through the centre, the outline crosses near x = 40.
    EXPECT_TRUE(vrex::testing::showsColour(plain, slate, QRect(30, 98, 20, 5), 12));
    EXPECT_FALSE(vrex::testing::showsColour(plain, red, QRect(30, 98, 20, 5), 40));
    EXPECT_TRUE(vrex::testing::showsColour(overlapping, red, QRect(30, 98, 20, 5), 12));
    // The overlap's outline is 1.4 × wider: more of the row is red than was slate.
    const int slateRun = vrex::testing::countColour(plain, slate, QRect(30, 100, 20, 1), 60);
    const int redRun = vrex::testing::countColour(overlapping, red, QRect(30, 100, 20, 1), 60);
    EXPECT_GT(redRun, slateRun);
}

TEST(HoldPainters, theMovingHoldIsPalerWithAPlusOnCirclesOnly)
{
    const QList<RoutePoint> points{holdAt(0.25, 0.5, HoldType::top, HoldMarkerSize::large),
                                   holdAt(0.75, 0.5, HoldType::top, HoldMarkerSize::large, ringOutline(0.75, 0.5, 0.1, 0.2))};
    auto render = [&](std::optional<int> drag) {
        return paintedOver(QSize(200, 100), paintersTestGrey, [&](QPainter& p) {
            HoldPainter({.points = points, .dragIndex = drag}).paint(p, QSizeF(200, 100));
        });
    };
    const QImage still = render(std::nullopt);
    const QImage movingCircle = render(0);
    const QImage movingOutline = render(1);
    // The circle's centre turns white (the plus); 3 px right of centre, on the arm, too.
    EXPECT_GT(qGray(movingCircle.pixel(50, 50)), 230);
    EXPECT_GT(qGray(movingCircle.pixel(54, 50)), 180);
    // Off the plus, paler than when still (fill 0.25 instead of 0.42 over darker grey).
    EXPECT_NE(movingCircle.pixel(47, 47), still.pixel(47, 47));
    // No plus on an outlined hold: its centre is only paler fill.
    const QColor top = holdTypeColour(HoldType::top);
    EXPECT_TRUE(nearColour(movingOutline.pixel(150, 50), over(at(0.25, top), paintersTestGrey), 3));
    EXPECT_TRUE(nearColour(still.pixel(150, 50), over(at(0.42, top), paintersTestGrey), 3));
}

TEST(HoldPainters, theDimLayerPunchesHolesAroundEveryHold)
{
    const QList<RoutePoint> points{
        holdAt(0.25, 0.5, HoldType::movement, HoldMarkerSize::large),  // circle, radius 1.5 × 9 × 1.35
        holdAt(0.75, 0.5, HoldType::top, HoldMarkerSize::small, ringOutline(0.75, 0.5, 0.1, 0.2, 24)),
    };
    const QSize size(400, 200);
    const QImage dimmed = paintedOver(size, Qt::white, [&](QPainter& p) {
        FocusDimPainter({.points = points, .dim = 0.5, .radius = 9}).paint(p, QSizeF(size));
    });
    const QColor veil = over(at(0.5, Qt::black), Qt::white);
    EXPECT_TRUE(nearColour(dimmed.pixel(10, 10), veil, 2));
    // Circle hole: radius 18.225 round (100, 100).
    EXPECT_EQ(dimmed.pixel(100, 100), qRgb(255, 255, 255));
    EXPECT_EQ(dimmed.pixel(100 + 17, 100), qRgb(255, 255, 255));
    EXPECT_TRUE(nearColour(dimmed.pixel(100 + 20, 100), veil, 2));
    // Outline hole grown by 1.35: the ring reaches about 38 px across at (300, 100); grown, ~51.
    EXPECT_EQ(dimmed.pixel(300, 100), qRgb(255, 255, 255));
    EXPECT_EQ(dimmed.pixel(300 + 44, 100), qRgb(255, 255, 255));
    EXPECT_TRUE(nearColour(dimmed.pixel(300 + 56, 100), veil, 2));

    // Zoomed in 4 times, the veil is drawn at the screen's resolution over what is seen: the
    // circle's hole (18.2 photo px) is 72.9 px wide on screen round (60, 100).
    const QImage zoomed = paintedOver(QSize(200, 200), Qt::white, [&](QPainter& p) {
        p.scale(4, 4);
        p.translate(-85, -75);
        FocusDimPainter({.points = points, .dim = 0.5, .radius = 9}).paint(p, QSizeF(size));
    });
    EXPECT_EQ(zoomed.pixel(60, 100), qRgb(255, 255, 255));
    EXPECT_EQ(zoomed.pixel(130, 100), qRgb(255, 255, 255));
    EXPECT_TRUE(nearColour(zoomed.pixel(136, 100), veil, 2));
    EXPECT_TRUE(nearColour(zoomed.pixel(199, 199), veil, 2));
    // No dim, no veil.
    const QImage clear = paintedOver(size, Qt::white, [&](QPainter& p) {
        FocusDimPainter({.points = points, .dim = 0}).paint(p, QSizeF(size));
    });
    EXPECT_EQ(vrex::testing::countColour(clear, Qt::white, {}, 0), size.width() * size.height());
}

TEST(HoldPainters, lineWidthsKeepTheirSizeOnScreenAtAnyZoom)
{
    // One scanned outline: a large square-ish ring whose left edge crosses the middle row.
    ScannedHolds holds{ScannedHold{ringOutline(0.5, 0.5, 0.4, 0.4, 40), 0.5, 0.5, 0.5}};
    TransformationController zoom{QTransform()};
    const QSize view(400, 400);
    auto render = [&](double scale) {
        zoom.setValue(QTransform::fromScale(scale, scale));
        return paintedOver(view, paintersTestGrey, [&](QPainter& p) {
            p.setTransform(zoom.value());
            ScanPainter({.holds = holds, .transform = &zoom}).paint(p, QSizeF(view) / scale);
        });
    };
    const QRgb grey = paintersTestGrey.rgba();
    const int unzoomed = paintedRun(render(1), 200, 0, 100, grey);
    const int zoomed4 = paintedRun(render(4), 200, 0, 100, grey);
    EXPECT_GE(unzoomed, 2);
    EXPECT_LE(std::abs(zoomed4 - unzoomed), 1) << unzoomed << " vs " << zoomed4;

    // The lasso likewise: a horizontal stroke through the middle, measured down a column.
    LassoStroke stroke{QList<double>{0.1, 0.5, 0.9, 0.5}};
    auto renderStroke = [&](double scale) {
        zoom.setValue(QTransform::fromScale(scale, scale));
        return paintedOver(view, paintersTestGrey, [&](QPainter& p) {
            p.setTransform(zoom.value());
            StrokePainter({.stroke = &stroke, .transform = &zoom}).paint(p, QSizeF(view) / scale);
        });
    };
    auto columnRun = [&](const QImage& image) {
        int run = 0;
        for (int y = 150; y < 250; ++y) run += image.pixel(120, y) != grey ? 1 : 0;
        return run;
    };
    const int strokeAt1 = columnRun(renderStroke(1));
    const int strokeAt3 = columnRun(renderStroke(3));
    EXPECT_GE(strokeAt1, 4);
    EXPECT_LE(std::abs(strokeAt3 - strokeAt1), 1) << strokeAt1 << " vs " << strokeAt3;
}

TEST(HoldPainters, aScannedOutlineFollowsItsSmoothCurveAtAnyZoom)
{
    // A ten-corner outline, coarse enough that straight chords would show, drawn as the scan layer
    // draws it and as the exact curve of the same outline; every pixel the layer paints lies within
    // a pixel of the exact line.
    const QList<double> outline = ringOutline(0.5, 0.5, 0.1, 0.1, 10);
    ScannedHolds holds{ScannedHold{outline, 0.5, 0.5, 0.5}};
    RoutePoint point;
    point.x = 0.5;
    point.y = 0.5;
    point.outline = outline;
    TransformationController zoom{QTransform()};
    const QSize view(400, 400);
    for (const double scale : {1.0, 2.5, 6.0}) {
        SCOPED_TRACE(scale);
        // Zoomed about the ring's leftmost point, so part of it stays in view.
        zoom.setValue(QTransform::fromTranslate(160, 200).scale(scale, scale).translate(-160, -200));
        const QRgb grey = paintersTestGrey.rgba();
        const QImage layer = paintedOver(view, paintersTestGrey, [&](QPainter& p) {
            p.setTransform(zoom.value());
            ScanPainter({.holds = holds, .transform = &zoom}).paint(p, QSizeF(view));
        });
        const std::optional<QPainterPath> curve = holdOutlinePath(point, QSizeF(view));
        ASSERT_TRUE(curve.has_value());
        const QImage exact = paintedOver(view, paintersTestGrey, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::black, 2.4));
            p.drawPath(zoom.value().map(*curve));
        });
        int painted = 0;
        int astray = 0;
        for (int y = 1; y < view.height() - 1; ++y) {
            for (int x = 1; x < view.width() - 1; ++x) {
                if (layer.pixel(x, y) == grey) continue;
                ++painted;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) near = exact.pixel(x + dx, y + dy) != grey;
                astray += near ? 0 : 1;
            }
        }
        EXPECT_GT(painted, 200);
        EXPECT_EQ(astray, 0) << astray << " of " << painted << " painted pixels are off the curve";
    }
}

TEST(HoldPainters, theZoomScaleIsTheLargestAxisScaleClamped)
{
    struct Case {
        const char* name;
        QTransform transform;
        double expected;
    };
    const Case cases[] = {
        {"identity", QTransform(), 1},
        {"zoomed out", QTransform::fromScale(0.5, 0.5), 1},
        {"zoomed in", QTransform::fromScale(3, 3), 3},
        {"unequal axes", QTransform::fromScale(2, 5), 5},
        {"beyond ten", QTransform::fromScale(20, 20), 10},
        {"panned", QTransform::fromTranslate(300, -40).scale(2.5, 2.5), 2.5},
        {"rotated", QTransform().rotate(45).scale(2, 2), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(editorZoomScale(c.transform), c.expected, 1e-9);
    }
    EXPECT_EQ(editorZoomScale(static_cast<const TransformationController*>(nullptr)), 1);
}

TEST(HoldPainters, aLassoNeedsTwoPoints)
{
    const QSize size(100, 100);
    auto painted = [&](std::optional<QList<double>> values) {
        LassoStroke stroke{std::move(values)};
        const QImage image = paintedOver(size, Qt::white, [&](QPainter& p) {
            StrokePainter({.stroke = &stroke}).paint(p, QSizeF(size));
        });
        return size.width() * size.height() - vrex::testing::countColour(image, Qt::white, {}, 0);
    };
    EXPECT_EQ(painted(std::nullopt), 0);
    EXPECT_EQ(painted(QList<double>{0.5, 0.5}), 0);
    EXPECT_EQ(painted(QList<double>{0.5, 0.5, 0.6}), 0);  // one point and a stray number
    EXPECT_GT(painted(QList<double>{0.2, 0.5, 0.8, 0.5}), 0);
}

TEST(HoldPainters, hiddenForbiddenHoldsDrawNothingAtAll)
{
    const QList<RoutePoint> points{holdAt(0.3, 0.5, HoldType::forbidden, HoldMarkerSize::large),
                                   holdAt(0.7, 0.5, HoldType::forbidden, HoldMarkerSize::large, ringOutline(0.7, 0.5, 0.1, 0.2))};
    const QImage hidden = paintedOver(QSize(200, 100), Qt::white, [&](QPainter& p) {
        HoldOverlayPainter({.points = points, .radius = 20, .hideForbidden = true}).paint(p, QSizeF(200, 100));
    });
    EXPECT_EQ(vrex::testing::countColour(hidden, Qt::white, {}, 0), 200 * 100);
    const QImage shown = paintedOver(QSize(200, 100), Qt::white, [&](QPainter& p) {
        HoldOverlayPainter({.points = points, .radius = 20}).paint(p, QSizeF(200, 100));
    });
    // Crossed: the diagonal of the circle is the solid forbidden red.
    EXPECT_TRUE(nearColour(shown.pixel(60 + 8, 50 + 8), holdTypeColour(HoldType::forbidden), 3));
}

TEST(HoldPainters, focusModeGrowsGlowsAndLeavesHoldsUnfilled)
{
    const QColor start = holdTypeColour(HoldType::start);
    const QList<RoutePoint> points{holdAt(0.25, 0.5, HoldType::start, HoldMarkerSize::large),
                                   holdAt(0.75, 0.5, HoldType::feet, HoldMarkerSize::large)};
    const QSize size(400, 200);
    const QImage focus = paintedOver(size, paintersTestGrey, [&](QPainter& p) {
        ReadOnlyHoldOverlayPainter({.grow = 1.35, .focus = true, .points = points}).paint(p, QSizeF(size));
    });
    // No fill: the centre is the photo itself.
    EXPECT_EQ(focus.pixel(100, 100), paintersTestGrey.rgb());
    EXPECT_EQ(focus.pixel(300, 100), paintersTestGrey.rgb());
    // r = 1.5 × 9 × 1.35 = 18.2: the outline sits there, the glow just outside in the start green.
    const QColor outside = QColor::fromRgb(focus.pixel(100 + 24, 100));
    EXPECT_GT(outside.green(), outside.red() + 10);
    // Feet get no glow: just outside them nothing is tinted (only the white halo lightens).
    const QColor besideFeet = QColor::fromRgb(focus.pixel(300 + 26, 100));
    EXPECT_LE(std::abs(besideFeet.red() - besideFeet.blue()), 3);
    EXPECT_LE(std::abs(besideFeet.green() - besideFeet.blue()), 3);
    // Outside focus mode the same holds are filled and not grown.
    const QImage plain = paintedOver(size, paintersTestGrey, [&](QPainter& p) {
        ReadOnlyHoldOverlayPainter({.points = points}).paint(p, QSizeF(size));
    });
    EXPECT_NE(plain.pixel(100, 100), paintersTestGrey.rgb());
    // The outline at 13.5 px outside focus mode, at 18.2 px (grown by 1.35) in it.
    EXPECT_TRUE(vrex::testing::showsColour(plain, start, QRect(100 + 12, 98, 3, 5), 30));
    EXPECT_FALSE(vrex::testing::showsColour(plain, start, QRect(100 + 17, 98, 3, 5), 30));
    EXPECT_TRUE(vrex::testing::showsColour(focus, start, QRect(100 + 17, 98, 3, 5), 30));
}

TEST(HoldPainters, repaintsFollowListIdentityAndTheirOwnValues)
{
    const QList<RoutePoint> points{holdAt(0.5, 0.5)};
    const QList<RoutePoint> shared = points;           // the same list, handed on
    const QList<RoutePoint> equal{holdAt(0.5, 0.5)};  // equal holds, another list
    ASSERT_TRUE(shared.isSharedWith(points));
    ASSERT_EQ(equal, points);
    TransformationController zoom{QTransform()};

    const HoldPainter hold({.points = points, .transform = &zoom});
    EXPECT_FALSE(HoldPainter({.points = shared, .transform = &zoom}).shouldRepaint(hold));
    EXPECT_TRUE(HoldPainter({.points = equal, .transform = &zoom}).shouldRepaint(hold));
    EXPECT_TRUE(HoldPainter({.points = shared, .transform = &zoom, .dragIndex = 0}).shouldRepaint(hold));
    EXPECT_TRUE(HoldPainter({.points = shared, .transform = &zoom, .overlaps = {0}}).shouldRepaint(hold));
    EXPECT_EQ(hold.repaintTriggers(), QList<ChangeNotifier*>{&zoom});

    const ScannedHolds scanned{ScannedHold{ringOutline(0.5, 0.5, 0.1, 0.1), 0.5, 0.5, 0.03}};
    const ScanPainter scan({.holds = scanned, .transform = &zoom});
    EXPECT_FALSE(ScanPainter({.holds = scanned}).shouldRepaint(scan));
    EXPECT_TRUE(ScanPainter({.holds = ScannedHolds(scanned.begin(), scanned.end())}).shouldRepaint(scan));

    LassoStroke lasso{std::nullopt};
    const StrokePainter stroke({.stroke = &lasso, .transform = &zoom});
    EXPECT_FALSE(StrokePainter({}).shouldRepaint(stroke));
    EXPECT_EQ(stroke.repaintTriggers(), (QList<ChangeNotifier*>{&lasso, &zoom}));

    const ReadOnlyHoldOverlayPainter readOnly({.points = points});
    EXPECT_FALSE(ReadOnlyHoldOverlayPainter({.points = shared}).shouldRepaint(readOnly));
    EXPECT_TRUE(ReadOnlyHoldOverlayPainter({.points = equal}).shouldRepaint(readOnly));
    EXPECT_TRUE(ReadOnlyHoldOverlayPainter({.grow = 1.35, .points = shared}).shouldRepaint(readOnly));
    EXPECT_TRUE(ReadOnlyHoldOverlayPainter({.focus = true, .points = shared}).shouldRepaint(readOnly));

    const HoldOverlayPainter overlay({.points = points});
    EXPECT_FALSE(HoldOverlayPainter({.points = shared}).shouldRepaint(overlay));
    EXPECT_TRUE(HoldOverlayPainter({.points = equal}).shouldRepaint(overlay));
    EXPECT_TRUE(HoldOverlayPainter({.points = shared, .hideForbidden = true}).shouldRepaint(overlay));
    EXPECT_TRUE(HoldOverlayPainter({.points = shared, .radius = 4}).shouldRepaint(overlay));
    EXPECT_TRUE(HoldOverlayPainter({.points = shared, .shadowOpacity = 0.1}).shouldRepaint(overlay));

    const FocusDimPainter dim({.points = points, .dim = 0.5});
    EXPECT_FALSE(FocusDimPainter({.points = shared, .dim = 0.5}).shouldRepaint(dim));
    EXPECT_TRUE(FocusDimPainter({.points = equal, .dim = 0.5}).shouldRepaint(dim));
    EXPECT_TRUE(FocusDimPainter({.points = shared, .dim = 0.75}).shouldRepaint(dim));
    EXPECT_TRUE(FocusDimPainter({.points = shared, .dim = 0.5, .radius = 8}).shouldRepaint(dim));
}
