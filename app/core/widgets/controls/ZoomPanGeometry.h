#pragma once

#include <QPointF>
#include <QSizeF>
#include <QTransform>

namespace vrex {

// How far a zoom-and-pan view lets its child go: the scale between the two limits, and the margin
// (in the view's pixels) by which an edge of the zoomed child may come inside the view.
struct ZoomPanLimits {
    double minScale = 1;
    double maxScale = 8;
    double boundaryMargin = 0;

    bool operator==(const ZoomPanLimits&) const = default;
};

// The zoom and pan of a child that rests filling its view: a scale s and a translation t, a point q
// of the resting child showing at q × s + t in the view. Pure rules, so they can be checked without
// a screen.

// The largest axis scale of the transform.
double zoomPanScaleOf(const QTransform& transform);
// The scale at which the child fills its view (1, within the limits).
double zoomPanRestScale(const ZoomPanLimits& limits);
// Whether the transform shows the child larger than at rest (a view that may shrink it below its
// resting size is not zoomed in then).
bool zoomPanIsZoomed(const QTransform& transform, const ZoomPanLimits& limits);
// The scale clamped to the limits and the translation to the margin: no edge of the child comes
// further inside the view than the margin. At the lowest scale the child rests in place (centred
// when it is smaller than the view), so zooming out all the way leaves nothing pushed aside.
QTransform zoomPanClamped(const QTransform& transform, QSizeF view, const ZoomPanLimits& limits);
// The scale multiplied by `factor` about the view position `focus` (the child's point under it
// stays there as far as the limits allow), then clamped.
QTransform zoomPanAbout(const QTransform& current, double factor, QPointF focus, QSizeF view, const ZoomPanLimits& limits);
// Moved by `delta` view pixels, then clamped.
QTransform zoomPanMovedBy(const QTransform& current, QPointF delta, QSizeF view, const ZoomPanLimits& limits);

}  // namespace vrex
