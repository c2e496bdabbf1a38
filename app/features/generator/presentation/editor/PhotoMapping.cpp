/*
 * Places a photo fraction inside the photo rectangle and then applies the transform; the way back
 * undoes the two in reverse order. In a rectangle 200 wide starting at x 10, fraction 0.5 lies at
 * 110 before the transform.
 */
#include "features/generator/presentation/editor/PhotoMapping.h"

#include "core/holds/editor/EditorZoom.h"

namespace vrex {

QPointF PhotoMapping::toScreen(double x, double y) const
{
    return transform_.map(QPointF(photoRect_.left() + x * photoRect_.width(), photoRect_.top() + y * photoRect_.height()));
}

QPointF PhotoMapping::toNormalized(QPointF canvasPoint) const
{
    bool invertible = false;
    const QTransform inverse = transform_.inverted(&invertible);
    const QPointF p = invertible ? inverse.map(canvasPoint) : canvasPoint;
    const double w = photoRect_.width();
    const double h = photoRect_.height();
    // A side of zero length gives 0 on its axis instead of a division by zero.
    return {w != 0 ? (p.x() - photoRect_.left()) / w : 0.0, h != 0 ? (p.y() - photoRect_.top()) / h : 0.0};
}

double PhotoMapping::scale() const { return editorScaleOf(transform_); }

}  // namespace vrex
