#pragma once

#include "core/routes/CropRect.h"
#include "core/routes/RoutePoint.h"

#include <QList>

#include <optional>

namespace vrex {

// How far the bounds of a photo's holds reach beyond the outermost centre or outline vertex, as a
// fraction of the photo's width (horizontally) and height (vertically).
inline constexpr double holdsBoundsMargin = 0.012;

// The holds after the photo at photoIndex was cropped to `crop`: same length and order; holds of
// other photos are kept as they are; centres and outline vertices are moved into the cropped
// photo's fractions and clamped to 0..1, so a hold outside the crop lands on its nearest edge. A
// trailing odd outline element is dropped.
QList<RoutePoint> pointsAfterCrop(const QList<RoutePoint>& points, int photoIndex, const CropRect& crop);

// The inverse of pointsAfterCrop: from the cropped photo back onto the photo that was cropped,
// unclamped. For holds inside the crop, pointsToOriginal(pointsAfterCrop(p)) gives back p.
QList<RoutePoint> pointsToOriginal(const QList<RoutePoint>& points, int photoIndex, const CropRect& crop);

// The rectangle a crop of that photo must keep: the extent of its hold centres and outline
// vertices, widened by holdsBoundsMargin and clamped to the photo. None when no hold lies on it.
std::optional<CropRect> holdsBounds(const QList<RoutePoint>& points, int photoIndex);

}  // namespace vrex
