#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace vrex {

// Between photo points (fractions of the photo's width and height, origin top left) and canvas
// points (logical pixels of the editor canvas after its zoom and pan). The painter and the canvas's
// gestures build it from the same transform and photo rectangle.
class PhotoMapping {
public:
    PhotoMapping() = default;
    PhotoMapping(QTransform transform, QRectF photoRect) : transform_(transform), photoRect_(photoRect) {}

    const QTransform& transform() const { return transform_; }
    // Where the photo lies on the canvas before the transform.
    const QRectF& photoRect() const { return photoRect_; }

    QPointF toScreen(double x, double y) const;
    QPointF toScreen(QPointF photoPoint) const { return toScreen(photoPoint.x(), photoPoint.y()); }
    // Not clamped: points outside the photo give fractions outside 0..1. A transform that cannot be
    // inverted counts as the identity.
    QPointF toNormalized(QPointF canvasPoint) const;
    // The zoom: the largest axis scale of the transform.
    double scale() const;

private:
    QTransform transform_;
    QRectF photoRect_;
};

}  // namespace vrex
