#include "core/holds/editor/EditorZoom.h"

#include <algorithm>
#include <cmath>

namespace vrex {

double editorScaleOf(const QTransform& transform)
{
    const double sx = std::hypot(transform.m11(), transform.m12());
    const double sy = std::hypot(transform.m21(), transform.m22());
    return std::max(sx, sy);
}

double nextZoomStep(double scale)
{
    for (double step : editorZoomMetrics::steps) {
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
    const QPointF t = finger - q * s;
    return QTransform(s, 0, 0, s, t.x(), t.y());
}

QTransform scaleTransform(double scale)
{
    const double s = std::clamp(scale, editorZoomMetrics::minScale, editorZoomMetrics::maxScale);
    return QTransform::fromScale(s, s);
}

QTransform keepInside(const QTransform& transform, QSizeF viewer)
{
    const double s = editorScaleOf(transform);
    const double minX = std::min(0.0, viewer.width() - viewer.width() * s);
    const double minY = std::min(0.0, viewer.height() - viewer.height() * s);
    const double tx = std::clamp(transform.dx(), minX, 0.0);
    const double ty = std::clamp(transform.dy(), minY, 0.0);
    return QTransform(s, 0, 0, s, tx, ty);
}

QTransform zoomAbout(const QTransform& current, double factor, QPointF focus, QSizeF viewer)
{
    bool invertible = false;
    const QTransform back = current.inverted(&invertible);
    if (!invertible || !(factor > 0)) return current;
    const double s = std::clamp(editorScaleOf(current) * factor, editorZoomMetrics::minScale, editorZoomMetrics::maxScale);
    const QPointF q = back.map(focus);
    const QPointF t = focus - q * s;
    return keepInside(QTransform(s, 0, 0, s, t.x(), t.y()), viewer);
}

QTransform panBy(const QTransform& current, QPointF delta, QSizeF viewer)
{
    const double s = editorScaleOf(current);
    return keepInside(QTransform(s, 0, 0, s, current.dx() + delta.x(), current.dy() + delta.y()), viewer);
}

MagnifierPlace magnifierPlace(QPointF finger, QSizeF stack)
{
    using namespace magnifierMetrics;
    double cy = finger.y() - lift;
    if (cy - half < 0) cy = std::min(finger.y() + lift, stack.height() - half);
    const double cx = std::clamp(finger.x(), half, std::max(half, stack.width() - half));
    const QPointF centre(cx, cy);
    return {centre, finger - centre};
}

}  // namespace vrex
