/*
 * Works out where a photo lies in its box and how tall a strip of photos is. Both calculations
 * first pass the ratio through usableRoutePhotoRatio, so they never divide by a zero or negative
 * ratio, and in both a focus rectangle takes over from the plain photo aspect.
 */
#include "core/routes/photos/RoutePhotoGeometry.h"

#include "core/holds/painters/HoldFocus.h"

#include <algorithm>
#include <cmath>

namespace vrex {

double usableRoutePhotoRatio(double ratio)
{
    return std::isfinite(ratio) && ratio > 0 ? ratio : routePhotoGeometry::fallbackRatio;
}

QRectF routePhotoImageRect(QSizeF box, RoutePhotoFit fit, double ratio, const std::optional<QRectF>& focus)
{
    const double r = usableRoutePhotoRatio(ratio);
    const double w = box.width();
    const double h = box.height();
    if (focus) {
        const QRectF widened = fitFocusToBox(*focus, r, h > 0 ? w / h : 0.0);
        return focusedImageRect(box, widened, r);
    }
    const double fullHeightWidth = r * h;
    const double fullWidthHeight = w / r;
    // A photo narrower than the box: cover fills the width, contain the height.
    const bool narrower = h > 0 && r < w / h;
    // A 0.75 photo in a 400 by 200 box is narrower (0.75 < 2): cover gives 400 by 533, contain 150
    // by 200.
    QSizeF size;
    if (fit == RoutePhotoFit::cover) {
        size = narrower ? QSizeF(w, fullWidthHeight) : QSizeF(fullHeightWidth, h);
    } else {
        size = narrower ? QSizeF(fullHeightWidth, h) : QSizeF(w, fullWidthHeight);
    }
    return QRectF(QPointF((w - size.width()) / 2, (h - size.height()) / 2), size);
}

double routePhotoStripHeight(double width, double ratio, const std::optional<QRectF>& focus, double minHeight,
                             double maxHeight)
{
    const double r = usableRoutePhotoRatio(ratio);
    const double aspect = focus ? focusBoxAspect(*focus, r) : r;
    // std::clamp needs its lower limit not above the upper one, so a maximum below the minimum
    // counts as the minimum.
    const double high = std::max(minHeight, maxHeight);
    const double height = aspect > 0 && std::isfinite(aspect) ? width / aspect : minHeight;
    return std::clamp(std::isfinite(height) ? height : minHeight, minHeight, high);
}

}  // namespace vrex
