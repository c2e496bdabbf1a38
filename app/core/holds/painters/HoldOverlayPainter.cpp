/*
 * Paints the holds in list order, each with its shadow first, then fill, outline and cross, so
 * later holds cover earlier ones. Sizes are the options times per-hold factors, with no correction
 * for zoom. Circle markers send their shadow through a blurred layer, while outlined holds use two
 * plain strokes instead.
 */
#include "core/holds/painters/HoldOverlayPainter.h"

#include "core/holds/painters/HoldDrawing.h"
#include "core/holds/painters/HoldLayer.h"
#include "core/holds/painters/HoldPaths.h"
#include "core/theme/SharedColors.h"

#include <QPainter>

#include <cmath>

namespace vrex {

namespace holdOverlayMetrics {
constexpr double shadowGrowth = 1;
constexpr double shadowDrop = 1;
constexpr double softShadowOpacity = 0.35;
constexpr double hardShadowOpacity = 0.6;
constexpr double hardShadowStroke = 3;
}  // namespace holdOverlayMetrics

void HoldOverlayPainter::paint(QPainter& painter, QSizeF size) const
{
    namespace m = holdOverlayMetrics;
    const Options& o = options_;
    const QColor black(onPhoto::veil);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const RoutePoint& hold : o.points) {
        if (o.hideForbidden && hold.type == HoldType::forbidden) continue;
        // A hold with a non-finite centre is skipped even when its outline is usable.
        if (!std::isfinite(hold.x) || !std::isfinite(hold.y)) continue;
        const QColor c = holdTypeColour(hold.type);
        const double k = holdLineFactor(hold.size);
        const double r = holdSizeFactor(hold.size) * o.radius;
        const double w = k * o.strokeWidth;
        const double b = k * o.shadowBlur;
        const QPointF centre = holdCentre(hold, size);
        const std::optional<QPainterPath> path = holdOutlinePath(hold, size);
        QPainterPath shape;
        if (path) {
            const QPainterPath dropped = path->translated(0, m::shadowDrop);
            // A wide faint stroke under a narrow darker one imitates a blur without the cost of a
            // layer. With the default options and a line factor of 1, b is 3, so the soft stroke
            // is 2 * 3 + 3 = 9 wide at opacity 0.35 * 0.22 = 0.077.
            painter.strokePath(dropped, QPen(withOpacity(black, m::softShadowOpacity * o.shadowOpacity), 2 * b + 3));
            painter.strokePath(dropped, QPen(withOpacity(black, m::hardShadowOpacity * o.shadowOpacity), m::hardShadowStroke));
            shape = *path;
        } else {
            QPainterPath shadow;
            shadow.addEllipse(centre + QPointF(0, m::shadowDrop), r + m::shadowGrowth, r + m::shadowGrowth);
            HoldLayerSteps steps;
            // The lambda borrows locals by reference, which works because paintHoldLayer runs it
            // before returning.
            steps.draw = [&](QPainter& layer) { layer.fillPath(shadow, withOpacity(black, o.shadowOpacity)); };
            steps.blurSigma = b;
            paintHoldLayer(painter, shadow.boundingRect(), steps);
            shape.addEllipse(centre, r, r);
        }
        painter.fillPath(shape, withOpacity(c, o.fillOpacity));
        painter.strokePath(shape, QPen(c, w));
        if (hold.type == HoldType::forbidden) paintForbiddenCross(painter, centre, c, path, r, w);
    }
    painter.restore();
}

bool HoldOverlayPainter::shouldRepaint(const HoldOverlayPainter& old) const
{
    const Options& a = options_;
    const Options& b = old.options_;
    // Lists with equal holds but separate storage count as different: that may cost a needless
    // repaint but saves comparing hold by hold.
    return a.hideForbidden != b.hideForbidden || !a.points.isSharedWith(b.points) || a.radius != b.radius ||
           a.strokeWidth != b.strokeWidth || a.shadowBlur != b.shadowBlur || a.shadowOpacity != b.shadowOpacity || a.fillOpacity != b.fillOpacity;
}

}  // namespace vrex
