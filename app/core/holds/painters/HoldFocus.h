#pragma once

#include "core/routes/RoutePoint.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace vrex {

// Where a route's holds lie on one of its photos, and how to show that region in a box. A focus
// rectangle is in fractions of the photo (left, top, right, bottom within 0..1); a photo aspect is
// the photo's width over its height in pixels.

// The region holding every hold of the photo (centres and outline vertices), grown by a fifth of
// its size on every side, at least 0.3 of the photo each way and kept within it. None when the
// photo has no hold with finite coordinates.
std::optional<QRectF> holdFocusRect(const QList<RoutePoint>& points, int photoIndex = 0);

// The aspect of a box that shows the focus: its pixel aspect, clamped to 0.8..1.8 (the photo's own
// aspect when the focus has none).
double focusBoxAspect(const QRectF& focus, double photoAspect);

// The focus widened or heightened about its centre to the box's aspect, each side at most the whole
// photo, kept within the photo. Unchanged when either aspect is not a positive finite number.
QRectF fitFocusToBox(const QRectF& focus, double photoAspect, double boxAspect);

// Where to draw the whole photo in a box of that size so that the focus covers the box and its
// centre lands on the box's centre.
QRectF focusedImageRect(QSizeF box, const QRectF& focus, double photoAspect);

// A focus rectangle of the size, centred as near the point as the photo allows: shifted, never
// shrunk, to lie within the photo.
QRectF focusRectInside(double centreX, double centreY, double width, double height);

}  // namespace vrex
