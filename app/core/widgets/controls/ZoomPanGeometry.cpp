/*
 * Computes the scale and translation of a child within its view, keeping no state between calls.
 * Zooming and moving each build a candidate transform and pass it through zoomPanClamped, so what
 * they return has one scale for both axes, no rotation, and lies within the limits. The lowest
 * scale is held at 0.001 or more, and a maximum below it is raised to it.
 */
#include "core/widgets/controls/ZoomPanGeometry.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// Scales this close to the lowest count as the lowest (the rounding of repeated zoom steps).
constexpr double zoomPanRestSlack = 1e-6;

// Clamps one axis. With a view of 100, scale 2 and margin 10 the child is 200 long and its
// translation may run from -110 to 10; at scale 0.5 it is centred at 25. The margin must not be
// negative, or the bounds handed to std::clamp could cross.
double zoomPanAxis(double translation, double viewExtent, double scale, double margin, bool resting)
{
    const double childExtent = viewExtent * scale;
    // A child no larger than the view, or one at rest, is centred.
    if (resting || childExtent <= viewExtent) return (viewExtent - childExtent) / 2;
    const double lowest = viewExtent - childExtent - margin;
    const double highest = margin;
    return std::clamp(translation, lowest, highest);
}

}  // namespace

double zoomPanScaleOf(const QTransform& transform)
{
    // The length of each matrix row, so a rotated transform still yields its scale.
    const double sx = std::hypot(transform.m11(), transform.m12());
    const double sy = std::hypot(transform.m21(), transform.m22());
    return std::max(sx, sy);
}

double zoomPanRestScale(const ZoomPanLimits& limits)
{
    const double low = std::max(limits.minScale, 1e-3);
    // Limits of 0.5 to 8 give 1, limits of 2 to 8 give 2.
    return std::clamp(1.0, low, std::max(low, limits.maxScale));
}

bool zoomPanIsZoomed(const QTransform& transform, const ZoomPanLimits& limits)
{
    return zoomPanScaleOf(transform) > zoomPanRestScale(limits) + zoomPanRestSlack;
}

QTransform zoomPanClamped(const QTransform& transform, QSizeF view, const ZoomPanLimits& limits)
{
    const double low = std::max(limits.minScale, 1e-3);
    const double high = std::max(low, limits.maxScale);
    double s = zoomPanScaleOf(transform);
    // NaN would pass through std::clamp unchanged, so it is replaced first.
    if (!std::isfinite(s)) s = low;
    s = std::clamp(s, low, high);
    // Resting means the lowest scale, which is below 1 when the limits allow shrinking; snapping
    // to it drops rounding left by repeated steps.
    const bool resting = s <= low + zoomPanRestSlack;
    if (resting) s = low;
    const double margin = std::max(0.0, limits.boundaryMargin);
    double dx = transform.dx();
    double dy = transform.dy();
    if (!std::isfinite(dx)) dx = 0;
    if (!std::isfinite(dy)) dy = 0;
    const double tx = zoomPanAxis(dx, view.width(), s, margin, resting);
    const double ty = zoomPanAxis(dy, view.height(), s, margin, resting);
    return QTransform(s, 0, 0, s, tx, ty);
}

QTransform zoomPanAbout(const QTransform& current, double factor, QPointF focus, QSizeF view, const ZoomPanLimits& limits)
{
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0) || !std::isfinite(factor)) return zoomPanClamped(current, view, limits);
    const double s = zoomPanScaleOf(current);
    if (!(s > 0)) return zoomPanClamped(QTransform(), view, limits);
    const double low = std::max(limits.minScale, 1e-3);
    // Clamped before the translation is worked out: at a limit next equals s, and the child does
    // not slide under the focus.
    const double next = std::clamp(s * factor, low, std::max(low, limits.maxScale));
    // The child's point under the focus, before and after.
    const QPointF q = (focus - QPointF(current.dx(), current.dy())) / s;
    // From scale 1 without translation, doubling about 50 gives q = 50 and t = 50 - 100 = -50, so
    // that point still shows at 50.
    const QPointF t = focus - q * next;
    return zoomPanClamped(QTransform(next, 0, 0, next, t.x(), t.y()), view, limits);
}

QTransform zoomPanMovedBy(const QTransform& current, QPointF delta, QSizeF view, const ZoomPanLimits& limits)
{
    const double s = zoomPanScaleOf(current);
    return zoomPanClamped(QTransform(s, 0, 0, s, current.dx() + delta.x(), current.dy() + delta.y()), view, limits);
}

}  // namespace vrex
