#pragma once

// Where the template photo lies on the editor canvas and how far it zooms: pure rules, checked
// without a screen.
#include "core/widgets/controls/ZoomPanGeometry.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <optional>

namespace vrex::canvasGeometry {

// The free space kept around the photo on each side.
inline constexpr double kMargin = 8;
// The photo's rounded corners.
inline constexpr double kCornerRadius = 12;
// Zoom 1..10, and the zoomed canvas always covers its view.
inline constexpr ZoomPanLimits kZoomLimits{.minScale = 1, .maxScale = 10, .boundaryMargin = 0};

// The photo fitted into the canvas less its margins and centred (aspect photoW / photoH, 0.75 when
// either is unknown).
QRectF photoRect(QSizeF canvas, int photoW, int photoH);

// The photo-box point (pixels inside the photo rectangle before the zoom) under a canvas point;
// none when it lies outside the photo.
std::optional<QPointF> photoBoxPoint(QPointF canvasPoint, const QTransform& transform, const QRectF& photoRect);
// The same, not limited to the photo (a drag leaving it keeps being followed).
QPointF photoBoxPointUnclamped(QPointF canvasPoint, const QTransform& transform, const QRectF& photoRect);

}  // namespace vrex::canvasGeometry
