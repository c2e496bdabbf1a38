/*
 * Fits the photo into the canvas and maps canvas points back into it, undoing the zoom transform
 * before subtracting the photo's corner.
 */
#include "features/generator/presentation/editor/canvas/CanvasGeometry.h"

#include "features/generator/presentation/editor/canvas/HandleDrags.h"

namespace vrex::canvasGeometry {

QRectF photoRect(QSizeF canvas, int photoW, int photoH)
{
    const double aspect = handleDrags::photoAspect(photoW, photoH);
    const double freeW = std::max(0.0, canvas.width() - 2 * kMargin);
    const double freeH = std::max(0.0, canvas.height() - 2 * kMargin);
    QSizeF size;
    // The tighter side decides: a 416 x 316 canvas leaves 400 x 300, and at aspect 0.75 the width
    // would need a height of 533, so the photo becomes 225 x 300 at (95.5, 8).
    if (freeW / aspect > freeH) {
        size = QSizeF(aspect * freeH, freeH);
    } else {
        size = QSizeF(freeW, freeW / aspect);
    }
    return QRectF(QPointF((canvas.width() - size.width()) / 2, (canvas.height() - size.height()) / 2), size);
}

QPointF photoBoxPointUnclamped(QPointF canvasPoint, const QTransform& transform, const QRectF& photoRect)
{
    bool invertible = false;
    const QTransform inverse = transform.inverted(&invertible);
    // A transform without an inverse counts as no zoom.
    const QPointF content = invertible ? inverse.map(canvasPoint) : canvasPoint;
    return content - photoRect.topLeft();
}

std::optional<QPointF> photoBoxPoint(QPointF canvasPoint, const QTransform& transform, const QRectF& photoRect)
{
    const QPointF box = photoBoxPointUnclamped(canvasPoint, transform, photoRect);
    if (box.x() < 0 || box.y() < 0 || box.x() > photoRect.width() || box.y() > photoRect.height()) return std::nullopt;
    return box;
}

}  // namespace vrex::canvasGeometry
