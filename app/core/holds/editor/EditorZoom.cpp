/*
 * Computes the editor's zoom and pan transforms and the magnifier's position, as plain functions
 * without state. Stepping, tapping and placing the magnifier are worked out here; limited zooming
 * and panning are passed on to the shared zoom geometry.
 */
#include "core/holds/editor/EditorZoom.h"

#include "core/widgets/controls/ZoomPanGeometry.h"

#include <algorithm>
#include <cmath>

namespace vrex {

double editorScaleOf(const QTransform& transform) { return zoomPanScaleOf(transform); }

double nextZoomStep(double scale)
{
    for (double step : editorZoomMetrics::steps) {
        // The slack makes a scale just short of a step count as having reached it, so a tap moves
        // on to the next one. Past the last step the zoom returns to the first.
        if (step > scale + editorZoomMetrics::stepSlack) return step;
    }
    return editorZoomMetrics::steps.front();
}

std::optional<QTransform> zoomIntoTapTransform(const QTransform& current, QPointF finger, QSizeF viewer)
{
    if (viewer.width() <= 0 || viewer.height() <= 0) return std::nullopt;
    if (finger.x() < 0 || finger.y() < 0 || finger.x() > viewer.width() || finger.y() > viewer.height()) {
        return std::nullopt;
    }
    bool invertible = false;
    const QTransform back = current.inverted(&invertible);
    if (!invertible) return std::nullopt;
    const double s = nextZoomStep(editorScaleOf(current));
    const QPointF q = back.map(finger);
    // Solves q * s + t = finger, so the tapped point stays put: from the identity, a finger at
    // (100, 50) and step 2 give t = (-100, -50).
    const QPointF t = finger - q * s;
    return QTransform(s, 0, 0, s, t.x(), t.y());
}

QTransform scaleTransform(double scale, const ZoomPanLimits& limits)
{
    const double s = std::clamp(scale, limits.minScale, limits.maxScale);
    return QTransform::fromScale(s, s);
}

QTransform keepInside(const QTransform& transform, QSizeF viewer, const ZoomPanLimits& limits)
{
    return zoomPanClamped(transform, viewer, limits);
}

QTransform zoomAbout(const QTransform& current, double factor, QPointF focus, QSizeF viewer,
                     const ZoomPanLimits& limits)
{
    return zoomPanAbout(current, factor, focus, viewer, limits);
}

QTransform panBy(const QTransform& current, QPointF delta, QSizeF viewer, const ZoomPanLimits& limits)
{
    return zoomPanMovedBy(current, delta, viewer, limits);
}

MagnifierPlace magnifierPlace(QPointF finger, QSizeF stack)
{
    using namespace magnifierMetrics;
    double cy = finger.y() - lift;
    if (cy - half < 0) cy = std::min(finger.y() + lift, stack.height() - half);
    // The inner max keeps the upper bound from falling below half in a narrow stack, which
    // std::clamp does not allow.
    const double cx = std::clamp(finger.x(), half, std::max(half, stack.width() - half));
    const QPointF centre(cx, cy);
    return {centre, finger - centre};
}

}  // namespace vrex
