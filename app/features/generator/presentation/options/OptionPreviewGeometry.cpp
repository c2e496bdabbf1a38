/*
 * Computes the points and lines of the option drawings from plain numbers, without a painter or
 * widget. Y grows downwards, so routes that start at the bottom have their first point at the
 * largest y. Only shape draws on a random source, and it creates that with a constant seed, so
 * equal input gives equal output throughout.
 */
#include "features/generator/presentation/options/OptionPreviewGeometry.h"

#include "features/generator/domain/HoldGrip.h"
#include "features/generator/domain/RouteGenerator.h"
#include "features/generator/domain/RoutePath.h"
#include "features/generator/domain/SeededRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex::optionPreviewGeometry {

namespace {

constexpr double kPreviewEdge = 8;              // inset of lines from the top and bottom
constexpr double kBrushWidestShare = 0.8;       // the arm span takes at most this share of the width
constexpr double kBrushWidest = 260;            // and never more than this
constexpr double kBrushFullCorridor = 0.8;      // corridor + bulge of the full arm span
// The floor keeps a band visible even when corridor and bulge are both 0.
constexpr double kBrushLeastShare = 0.1;
constexpr double kBrushDash = 4;
constexpr double kBrushDashStep = 8;
constexpr double kTriangleApexY = 12;
constexpr double kTriangleBaseInset = 6;
constexpr double kTriangleSide = 8;
// Equals kTriangleApexY + kTriangleBaseInset (12 + 6), which makes h minus this the cone's height;
// change the three together.
constexpr double kTriangleHeightInset = 18;
constexpr double kSpanEdge = 8;
constexpr double kSpanFewest = 1;
constexpr double kSpanMost = 12;
constexpr double kSpanTolerance = 0.5;
constexpr int kShapeSeed = 5;
constexpr double kShapeFrameShare = 0.9;
constexpr double kShapeLineInset = 14;

}  // namespace

// The half width follows a sine along the route: the plain corridor at both ends, corridor plus
// bulge in the middle. With corridor 0.3, bulge 0.1 and w = 300, maxHalf is 120, the ends get
// 0.375 * 120 = 45 and the middle 0.5 * 120 = 60.
BrushGeometry brush(double corridor, double bulge, double w, double h)
{
    BrushGeometry g;
    g.maxHalf = std::min(kBrushWidestShare * w, kBrushWidest) / 2;
    g.centre = w / 2;
    QList<QPointF> left;
    QList<QPointF> right;
    for (int i = 0; i < kBrushSamples; ++i) {
        // Dividing by one less than the sample count makes the last p exactly 1, so the band
        // reaches the top inset.
        const double p = static_cast<double>(i) / (kBrushSamples - 1);
        const double s = std::clamp((corridor + bulge * std::sin(std::numbers::pi * p)) / kBrushFullCorridor,
                                    kBrushLeastShare, 1.0);
        const double y = (h - kPreviewEdge) - p * (h - 2 * kPreviewEdge);
        g.halfWidths << s * g.maxHalf;
        left << QPointF(g.centre - s * g.maxHalf, y);
        right << QPointF(g.centre + s * g.maxHalf, y);
    }
    for (const QPointF& point : left) g.outline << point;
    // The right edge is added backwards so that the outline runs round the band instead of
    // crossing itself.
    for (auto it = right.crbegin(); it != right.crend(); ++it) g.outline << *it;
    g.routeLine = QLineF(g.centre, kPreviewEdge, g.centre, h - kPreviewEdge);
    for (const double x : {g.centre - g.maxHalf, g.centre + g.maxHalf}) {
        for (double y = kPreviewEdge; y < h - kPreviewEdge; y += kBrushDashStep) g.dashes << QLineF(x, y, x, y + kBrushDash);
    }
    return g;
}

TriangleGeometry triangle(double angleDegrees, double w, double h)
{
    TriangleGeometry g;
    const double halfAngle = angleDegrees / 2 * std::numbers::pi / 180;
    // Height times the tangent of half the angle: 90 degrees at h = 118 gives 100. The cap keeps
    // the base 8 px inside the sides, so at w = 150 it becomes 67 and the drawn cone is narrower
    // than the angle.
    g.halfBase = std::min(w / 2 - kTriangleSide, std::tan(halfAngle) * (h - kTriangleHeightInset));
    g.apex = QPointF(w / 2, kTriangleApexY);
    g.baseLeft = QPointF(w / 2 - g.halfBase, h - kTriangleBaseInset);
    g.baseRight = QPointF(w / 2 + g.halfBase, h - kTriangleBaseInset);
    return g;
}

double holdsPerSpan(double t, double density)
{
    // The reciprocal of the scaled gap between two medium holds: a product of 0.25 gives 4.
    return 1 / (RouteGenerator::targetGap(HoldGrip::medium, HoldGrip::medium, t, 0) *
                RouteGenerator::densityScale(density));
}

// Dots sit at both ends of a whole number of gaps: n = 4 and w = 200 give a step of 46 and five
// dots, at 8, 54, 100, 146 and 192. With a fractional n the last dot falls short of the right end.
QList<double> spanDots(double n, double w)
{
    const double k = std::clamp(n, kSpanFewest, kSpanMost);
    const double step = (w - 2 * kSpanEdge) / k;
    QList<double> dots;
    // At w = 16 the step is 0 and the loop below would never end, so a strip that narrow gets a
    // single dot.
    if (step <= 0) return {kSpanEdge};
    // The tolerance keeps the end dot when repeated addition overshoots slightly.
    for (double x = kSpanEdge; x <= w - kSpanEdge + kSpanTolerance; x += step) dots << x;
    return dots;
}

ShapeGeometry shape(RouteShape routeShape, double w, double h)
{
    ShapeGeometry g;
    // The frame's width is limited by both sides: w = 240 and h = 116 give min(224, 90) = 90,
    // centred from x = 75.
    const double a = std::min(w - 2 * kPreviewEdge, kShapeFrameShare * (h - 2 * kPreviewEdge));
    const double left = (w - a) / 2;
    g.frame = QRectF(left, kPreviewEdge, a, h - 2 * kPreviewEdge);
    // A fixed seed: the random shape looks the same on every paint.
    SeededRandom random(kShapeSeed);
    const RoutePath path = RoutePath::shape(routeShape, random, 0, 1, 1);
    for (const QPointF& point : path.points()) {
        // Path y is flipped: 0 lands at h - 14 and 1 at 14, which is 6 px inside the frame's
        // edges.
        g.line << QPointF(left + point.x() * a, (h - kShapeLineInset) - point.y() * (h - 2 * kShapeLineInset));
    }
    return g;
}

}  // namespace vrex::optionPreviewGeometry
