#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace vrex {

// How a route photo fills the box it is shown in: all of the box (cropping what sticks out), or
// all of the photo (leaving bands beside or above it).
enum class RoutePhotoFit { cover, contain };

namespace routePhotoGeometry {
// The aspect a photo is laid out at while its own is not known, and in place of one that is zero,
// negative, infinite or not a number.
inline constexpr double fallbackRatio = 4.0 / 3.0;
}  // namespace routePhotoGeometry

// The photo's aspect (width over height) when it is a positive finite number, else 4:3.
double usableRoutePhotoRatio(double ratio);

// Where the whole photo is drawn in a box of that size, in the box's coordinates (it may reach
// beyond the box, which clips it). Without a focus rectangle the photo covers or is contained in
// the box, centred. With one (fractions of the photo), the rectangle is widened to the box's
// aspect and the photo scaled so that it covers the box, its centre on the box's centre.
QRectF routePhotoImageRect(QSizeF box, RoutePhotoFit fit, double ratio, const std::optional<QRectF>& focus = std::nullopt);

// The height of a strip of route photos at that width: as tall as the aspect of the holds' region
// asks (the photo's own aspect without holds), within the limits.
double routePhotoStripHeight(double width, double ratio, const std::optional<QRectF>& focus, double minHeight,
                             double maxHeight);

}  // namespace vrex
