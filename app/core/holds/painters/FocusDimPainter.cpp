/*
 * Paints a veil over the photo's area and erases a hole at each hold. Both happen in one drawing
 * step that paintHoldLayer() runs, with the fill first, since the holes can only clear what is
 * already there.
 */
#include "core/holds/painters/FocusDimPainter.h"

#include "core/holds/painters/HoldDrawing.h"
#include "core/holds/painters/HoldLayer.h"
#include "core/holds/painters/HoldPaths.h"
#include "core/theme/SharedColors.h"

#include <QPainter>

#include <cmath>

namespace vrex {

void FocusDimPainter::paint(QPainter& painter, QSizeF size) const
{
    const double dim = std::clamp(options_.dim, 0.0, 1.0);
    // std::clamp lets NaN through, and this form of the test stops it too.
    if (!(dim > 0) || size.isEmpty()) return;
    const QRectF area(QPointF(0, 0), size);
    HoldLayerSteps steps;
    steps.draw = [&](QPainter& layer) {
        layer.fillRect(area, withOpacity(onPhoto::veil, dim));
        // Clear mode makes the covered pixels transparent whatever the brush colour, so
        // overlapping holes stay open.
        layer.setCompositionMode(QPainter::CompositionMode_Clear);
        layer.setPen(Qt::NoPen);
        layer.setBrush(Qt::black);
        for (const RoutePoint& hold : options_.points) {
            if (!std::isfinite(hold.x) || !std::isfinite(hold.y)) continue;
            if (const auto path = growPath(holdOutlinePath(hold, size), options_.grow)) {
                layer.drawPath(*path);
            } else {
                // A medium hold with the default options gets 0.75 * 9 * 1.35, a radius of about
                // 9.1.
                const double r = holdSizeFactor(hold.size) * options_.radius * options_.grow;
                layer.drawEllipse(holdCentre(hold, size), r, r);
            }
        }
    };
    paintHoldLayer(painter, area, steps);
}

bool FocusDimPainter::shouldRepaint(const FocusDimPainter& old) const
{
    return !options_.points.isSharedWith(old.options_.points) || options_.dim != old.options_.dim ||
           options_.radius != old.options_.radius || options_.grow != old.options_.grow;
}

}  // namespace vrex
