#pragma once

#include "features/generator/domain/RouteShape.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

namespace vrex {

// Where the options screen's four small drawings put their lines and dots in a painted area of
// width w and height h (logical pixels, y down). Pure, so the drawings are checked without a screen.
namespace optionPreviewGeometry {

// The band of allowed hold positions around a straight route line, widest at one arm span.
struct BrushGeometry {
    double maxHalf = 0;       // half the arm span: min(0.8 w, 260) / 2
    double centre = 0;        // the route line's x
    QList<double> halfWidths; // each sample's half width, from the bottom (start) to the top
    QPolygonF outline;        // left edge bottom to top, then right edge top to bottom
    QLineF routeLine;         // from (c, 8) to (c, h - 8)
    QList<QLineF> dashes;     // the arm span's dashed limits, left column first
};
inline constexpr int kBrushSamples = 31;
BrushGeometry brush(double corridor, double bulge, double w, double h);

// The cone below the start hold in which the start feet are chosen.
struct TriangleGeometry {
    QPointF apex;
    QPointF baseLeft;
    QPointF baseRight;
    double halfBase = 0;
};
TriangleGeometry triangle(double angleDegrees, double w, double h);

// Holds that fit into one arm span at a difficulty t (0..1) and a density (0..1).
double holdsPerSpan(double t, double density);

// The x of each dot on a span strip for n holds per span (n clamped to 1..12).
QList<double> spanDots(double n, double w);

// A shape's guide line inside its square frame.
struct ShapeGeometry {
    QRectF frame;
    QList<QPointF> line;  // start first
};
ShapeGeometry shape(RouteShape routeShape, double w, double h);

}  // namespace optionPreviewGeometry

}  // namespace vrex
