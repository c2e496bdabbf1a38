#pragma once

#include "core/routes/RoutePoint.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace vrex {

// The smooth closed outline of a hold in the coordinates of an area of that size: a quadratic
// curve through the midpoints of the outline's edges, pulled towards its vertices. None when the
// hold has no outline, fewer than 3 vertices or a vertex that is not a finite number; a trailing
// odd number is ignored.
std::optional<QPainterPath> holdOutlinePath(const RoutePoint& point, QSizeF size);

// The same for a bare outline (flat x0, y0, x1, y1, ... in fractions of the area).
std::optional<QPainterPath> outlinePath(const QList<double>& outline, QSizeF size);

// The path scaled by the factor about the centre of its bounds. None stays none; a factor of
// exactly 1 gives the path back untouched.
std::optional<QPainterPath> growPath(const std::optional<QPainterPath>& path, double factor);

// The cross of a forbidden hold: the two diagonals of the shape's bounds, clipped to the shape (the
// path, or without one the circle of the radius round the centre), round-capped, in the colour.
// A shape with empty bounds gets no cross.
void paintForbiddenCross(QPainter& painter, QPointF centre, const QColor& colour, const std::optional<QPainterPath>& path,
                         double radius, double width);

// The centre of a hold's marker in an area of that size.
inline QPointF holdCentre(const RoutePoint& point, QSizeF size)
{
    return {point.x * size.width(), point.y * size.height()};
}

}  // namespace vrex
