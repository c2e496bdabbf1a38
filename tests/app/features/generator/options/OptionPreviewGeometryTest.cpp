// The options screen's four drawings: the band's outline, clamps and arm-span limits, the foot
// cone's base limited by the angle or the width, the span strip's dots at both ends and the clamp
// to 1..12, the density rows' holds per span, the shape line in its frame with the fixed seed; and
// the painters probed at pixels.
#include "core/theme/AppTheme.h"
#include "features/generator/domain/HoldGrip.h"
#include "features/generator/domain/RouteGenerator.h"
#include "features/generator/presentation/options/OptionPreviewGeometry.h"
#include "features/generator/presentation/options/OptionPreviews.h"
#include "tests/support/Pictures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vrex::testing {
namespace {

namespace geo = optionPreviewGeometry;

TEST(OptionPreviewGeometry, theBandFollowsCorridorAndBulgeWithinItsClamps)
{
    struct Case {
        const char* what;
        double corridor;
        double bulge;
        double w;
        double bottomShare;  // half width at the start, as a share of the widest
        double middleShare;  // at the middle sample
    };
    const Case cases[] = {
        {"no bulge: constant width", 0.4, 0, 300, 0.5, 0.5},
        {"full corridor fills the arm span", 0.8, 0.5, 300, 1.0, 1.0},
        {"narrowest is a tenth", 0.08, 0, 300, 0.1, 0.1},
        {"bulge widens the middle only", 0.2, 0.4, 300, 0.25, 0.75},
        {"a bulge past the arm span is clamped", 0.4, 0.8, 300, 0.5, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const geo::BrushGeometry g = geo::brush(c.corridor, c.bulge, c.w, 120);
        ASSERT_EQ(g.halfWidths.size(), geo::kBrushSamples);
        EXPECT_DOUBLE_EQ(g.maxHalf, 120);  // 0.8 of the width
        EXPECT_NEAR(g.halfWidths.front(), c.bottomShare * g.maxHalf, 1e-9);
        EXPECT_NEAR(g.halfWidths.back(), c.bottomShare * g.maxHalf, 1e-9);
        EXPECT_NEAR(g.halfWidths[15], c.middleShare * g.maxHalf, 1e-9);
        ASSERT_EQ(g.outline.size(), 2 * geo::kBrushSamples);
        // Left edge from the bottom (y = h - 8) to the top (y = 8), then the right edge back down.
        EXPECT_EQ(g.outline.front(), QPointF(150 - c.bottomShare * 120, 112));
        EXPECT_EQ(g.outline[geo::kBrushSamples - 1].y(), 8);
        EXPECT_EQ(g.outline[geo::kBrushSamples].y(), 8);
        EXPECT_EQ(g.outline.back(), QPointF(150 + c.bottomShare * 120, 112));
    }
}

TEST(OptionPreviewGeometry, theArmSpanIsNeverWiderThan260AndItsLimitsAreDashed)
{
    const geo::BrushGeometry wide = geo::brush(0.8, 0, 1200, 120);
    EXPECT_DOUBLE_EQ(wide.maxHalf, 130);
    EXPECT_DOUBLE_EQ(wide.outline.front().x(), 600 - 130);
    const geo::BrushGeometry narrow = geo::brush(0.8, 0, 200, 120);
    EXPECT_DOUBLE_EQ(narrow.maxHalf, 80);
    EXPECT_EQ(wide.routeLine, QLineF(600, 8, 600, 112));
    // Dashes 4 long every 8 from y = 8 while y < h - 8: 13 in each column.
    ASSERT_EQ(wide.dashes.size(), 26);
    EXPECT_EQ(wide.dashes.front(), QLineF(470, 8, 470, 12));
    EXPECT_EQ(wide.dashes[12], QLineF(470, 104, 470, 108));
    EXPECT_EQ(wide.dashes[13], QLineF(730, 8, 730, 12));
}

TEST(OptionPreviewGeometry, theFootConeOpensWithTheAngleUntilTheWidthStopsIt)
{
    const geo::TriangleGeometry forty = geo::triangle(40, 400, 90);
    EXPECT_EQ(forty.apex, QPointF(200, 12));
    EXPECT_NEAR(forty.halfBase, std::tan(20 * std::numbers::pi / 180) * 72, 1e-9);
    EXPECT_EQ(forty.baseLeft.y(), 84);
    EXPECT_NEAR(forty.baseRight.x() - forty.baseLeft.x(), 2 * forty.halfBase, 1e-9);
    // 90 degrees on a narrow view: half the width less 8.
    const geo::TriangleGeometry narrow = geo::triangle(90, 100, 90);
    EXPECT_DOUBLE_EQ(narrow.halfBase, 42);
    EXPECT_EQ(narrow.baseLeft, QPointF(8, 84));
    EXPECT_EQ(narrow.baseRight, QPointF(92, 84));
}

TEST(OptionPreviewGeometry, spanDotsReachBothEndsAndAreClampedToTwelveMoves)
{
    struct Case {
        double n;
        int dots;
    };
    for (const Case c : {Case{0.4, 2}, Case{1, 2}, Case{3, 4}, Case{2.5, 3}, Case{12, 13}, Case{30, 13}}) {
        SCOPED_TRACE(c.n);
        const QList<double> dots = geo::spanDots(c.n, 316);
        ASSERT_EQ(dots.size(), c.dots);
        EXPECT_DOUBLE_EQ(dots.front(), 8);
    }
    // A whole number keeps its last dot at the right end.
    EXPECT_NEAR(geo::spanDots(3, 316).back(), 308, 1e-9);
    EXPECT_NEAR(geo::spanDots(12, 316).back(), 308, 1e-9);
}

TEST(OptionPreviewGeometry, holdsPerSpanComeFromTheGeneratorsMoveLengthAndHarderGradesHaveFewer)
{
    for (const double density : {0.0, 0.5, 1.0}) {
        const double expected = 1 / (RouteGenerator::targetGap(HoldGrip::medium, HoldGrip::medium, 0.3, 0) *
                                     RouteGenerator::densityScale(density));
        EXPECT_DOUBLE_EQ(geo::holdsPerSpan(0.3, density), expected);
    }
    EXPECT_GT(geo::holdsPerSpan(0.2, 0.5), geo::holdsPerSpan(0.8, 0.5));
    EXPECT_GT(geo::holdsPerSpan(0.5, 1.0), geo::holdsPerSpan(0.5, 0.0));
}

TEST(OptionPreviewGeometry, theShapeLineStandsInItsFrameAndTheRandomOneIsTheSameEveryTime)
{
    const geo::ShapeGeometry direct = geo::shape(RouteShape::direct, 400, 120);
    const double a = std::min(400.0 - 16, 0.9 * (120 - 16));
    EXPECT_EQ(direct.frame, QRectF((400 - a) / 2, 8, a, 104));
    ASSERT_GE(direct.line.size(), 2);
    EXPECT_NEAR(direct.line.first().y(), 106, 1e-9);  // the start at y 0: (h - 14)
    EXPECT_NEAR(direct.line.last().y(), 14, 1e-9);    // the top at y 1: (h - 14) - (h - 28)
    for (const QPointF& point : direct.line) {
        EXPECT_GE(point.x(), direct.frame.left() - 1e-9);
        EXPECT_LE(point.x(), direct.frame.right() + 1e-9);
    }
    EXPECT_EQ(geo::shape(RouteShape::random, 400, 120).line, geo::shape(RouteShape::random, 400, 120).line);
    EXPECT_NE(geo::shape(RouteShape::random, 400, 120).line, direct.line);
    // The drawn shape has no line of its own: it draws a straight line up (with its own draws).
    const QList<QPointF> custom = geo::shape(RouteShape::custom, 400, 120).line;
    ASSERT_GE(custom.size(), 3);
    const QLineF chord(custom.first(), custom.last());
    for (const QPointF& point : custom) {
        const double along = (point.y() - chord.p1().y()) / (chord.p2().y() - chord.p1().y());
        EXPECT_NEAR(point.x(), chord.p1().x() + along * (chord.p2().x() - chord.p1().x()), 1e-9);
    }
    EXPECT_NE(geo::shape(RouteShape::diagonalLeft, 400, 120).line, direct.line);
}

QImage paintedBy(const auto& painter, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.paint(p, QSizeF(size));
    p.end();
    return image;
}

TEST(OptionPreviewPainters, paintTheirShapesInTheirColours)
{
    const QColor line(0x55, 0x55, 0x55);
    BrushPainter brush{.corridor = 0.4, .bulge = 0, .line = line};
    QImage band = paintedBy(brush, QSize(400, 120));
    keepPicture(band, QStringLiteral("generator_option_brush"));
    // Inside the band, off the route line: the accent at 18 % over white.
    // (at 400 wide the arm span is 260: limits at x 70 and 330, the band's half width 65).
    EXPECT_TRUE(nearColour(band.pixel(200 + 40, 60), over(withOpacity(brand::blue, 0.18), Qt::white), 4));
    // Outside the band: untouched; on the route line: the line colour.
    EXPECT_TRUE(nearColour(band.pixel(200 + 100, 60), Qt::white));
    EXPECT_TRUE(nearColour(band.pixel(200, 60), line, 12));
    // A dash of the arm span's limit at y 8..12, a gap at 12..16.
    EXPECT_FALSE(nearColour(band.pixel(70, 10), Qt::white, 10));
    EXPECT_TRUE(nearColour(band.pixel(70, 14), Qt::white, 10));
    EXPECT_FALSE(nearColour(band.pixel(330, 10), Qt::white, 10));

    TrianglePainter cone{.angle = 40};
    QImage triangle = paintedBy(cone, QSize(300, 90));
    keepPicture(triangle, QStringLiteral("generator_option_triangle"));
    EXPECT_TRUE(nearColour(triangle.pixel(150, 12), optionPreviewLook::startGreen, 4));
    EXPECT_TRUE(nearColour(triangle.pixel(150, 70), over(withOpacity(brand::blue, 0.16), Qt::white), 4));
    EXPECT_TRUE(nearColour(triangle.pixel(20, 70), Qt::white));

    SpanPainter span{.holdsPerSpan = 2, .line = line};
    QImage strip = paintedBy(span, QSize(316, 26));
    EXPECT_TRUE(nearColour(strip.pixel(8, 13), brand::blue, 4));
    EXPECT_TRUE(nearColour(strip.pixel(158, 13), brand::blue, 4));
    EXPECT_TRUE(nearColour(strip.pixel(308, 13), brand::blue, 4));
    EXPECT_TRUE(nearColour(strip.pixel(83, 13), line, 12));  // the base line between dots

    ShapePainter shape{.shape = RouteShape::direct, .frame = line};
    QImage guide = paintedBy(shape, QSize(400, 120));
    keepPicture(guide, QStringLiteral("generator_option_shape"));
    const geo::ShapeGeometry g = geo::shape(RouteShape::direct, 400, 120);
    EXPECT_TRUE(nearColour(guide.pixel(g.line.first().toPoint()), optionPreviewLook::shapeStartGreen, 4));
    EXPECT_TRUE(nearColour(guide.pixel(g.line.last().toPoint()), optionPreviewLook::shapeTopAmber, 4));
    EXPECT_TRUE(nearColour(guide.pixel(g.line[g.line.size() / 2].toPoint()), brand::blue, 4));
}

TEST(OptionPreviewPainters, repaintOnlyWhenTheirValueChanges)
{
    const BrushPainter brush{.corridor = 0.3, .bulge = 0.1};
    EXPECT_FALSE((BrushPainter{.corridor = 0.3, .bulge = 0.1, .line = Qt::red}).repaints(brush));
    EXPECT_TRUE((BrushPainter{.corridor = 0.3, .bulge = 0.2}).repaints(brush));
    EXPECT_TRUE((BrushPainter{.corridor = 0.4, .bulge = 0.1}).repaints(brush));
    EXPECT_FALSE((TrianglePainter{.angle = 40}).repaints(TrianglePainter{.angle = 40}));
    EXPECT_TRUE((TrianglePainter{.angle = 41}).repaints(TrianglePainter{.angle = 40}));
    EXPECT_TRUE((SpanPainter{.holdsPerSpan = 3}).repaints(SpanPainter{.holdsPerSpan = 2}));
    EXPECT_FALSE((ShapePainter{.shape = RouteShape::arc}).repaints(ShapePainter{.shape = RouteShape::arc}));
    EXPECT_TRUE((ShapePainter{.shape = RouteShape::zigzag}).repaints(ShapePainter{.shape = RouteShape::arc}));
}

}  // namespace
}  // namespace vrex::testing
