#pragma once

#include "features/generator/presentation/PhotoFit.h"

// The rules of a route line drawn by hand over the template's photo: its points are photo
// fractions in drawing order (outside 0..1 where the pointer left the photo).
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace vrex {

class WallGeometry;
class WallTemplate;

namespace drawnLineRules {
// A point counts as inside a zone when it or one of its four neighbours this far off is.
inline constexpr double zoneTolerance = 0.03;
// Points closer than 3 cm on the wall to the last kept one add nothing to the guide path.
inline constexpr double minSpacingSquared = 9e-4;
// A finished line needs more than this many points.
inline constexpr int minPoints = 2;
}  // namespace drawnLineRules

// The position in an area of that size as fractions of it.
QPointF drawnFraction(QPointF position, QSizeF size);

// The line in wall metres (across, along the surface): each point clamped to the photo, mapped,
// and left out when closer than 3 cm to the last kept one.
QList<QPointF> drawnMeters(const WallGeometry& geometry, const QList<QPointF>& points);

// The point and its four neighbours at the zone tolerance, the point first.
QList<QPointF> zoneProbes(QPointF point);

// Whether the template marks a start zone (its area, or both lines of its start band).
bool hasStartZone(const WallTemplate& wallTemplate);
// In the start zone within the tolerance; always true for a template without one.
bool inStartZone(const WallTemplate& wallTemplate, QPointF point);
// In the top zone within the tolerance.
bool inTopZone(const WallTemplate& wallTemplate, QPointF point);

// A finished line becomes a guide path when it has more than two points, starts in the start
// zone and ends in the top zone.
bool acceptDrawnLine(const WallTemplate& wallTemplate, const QList<QPointF>& points);

// photoW / photoH, or 0.75 when either is unknown.
double drawnPhotoAspect(const WallTemplate& wallTemplate);

}  // namespace vrex
