/*
 * Paints the holds straight onto the painter, without blurred layers for halos or shadows. The
 * zoom read at the start of a paint sets the line widths and offsets: dividing by it keeps a size
 * constant on screen, dividing by its root lets it grow slowly. Each hold then takes one of two
 * branches, circle or outline, both going from halo or shadow to fill, outline and cross. A
 * changed zoom arrives through the repaint triggers, not through the comparison of painters.
 */
#include "core/holds/painters/HoldPainter.h"

#include "core/holds/painters/HoldDrawing.h"
#include "core/holds/painters/HoldPaths.h"
#include "core/theme/LookColours.h"
#include "core/theme/SharedColors.h"

#include <QPainter>

#include <cmath>

namespace vrex {

namespace editorHoldMetrics {
constexpr double radius = 8;
constexpr double lineWidth = 2.2;
constexpr double feetLineFactor = 1.4;
constexpr double overlapLineFactor = 1.4;
constexpr double movingFillOpacity = 0.25;
constexpr double fillOpacity = 0.42;
constexpr double feetHaloGrowth = 2.5;
constexpr double feetHaloOpacity = 0.7;
constexpr double shadowGrowth = 1.5;
constexpr double shadowDrop = 1;
constexpr double shadowOpacity = 0.3;
constexpr double feetHaloStroke = 4;
constexpr double shadowStroke = 3;
constexpr double plusWidth = 1.2;
constexpr double plusReach = 0.55;
}  // namespace editorHoldMetrics

void HoldPainter::paint(QPainter& painter, QSizeF size) const
{
    namespace m = editorHoldMetrics;
    const double s = editorZoomScale(options_.transform);
    const double rootS = std::sqrt(s);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor white(onPhoto::ink);
    const QColor black(onPhoto::veil);
    for (int i = 0; i < options_.points.size(); ++i) {
        const RoutePoint& hold = options_.points.at(i);
        if (!std::isfinite(hold.x) || !std::isfinite(hold.y)) continue;
        // Overlaps and dragIndex are positions in the full list, so the index must keep counting
        // past skipped holds.
        const bool overlapping = options_.overlaps.contains(i);
        const bool feet = hold.type == HoldType::feet;
        // An empty dragIndex equals no index, so without a drag no hold is drawn as moving.
        const bool moving = options_.dragIndex == i;
        const QColor c = overlapping ? holdMarks::overlap : holdTypeColour(hold.type);
        const double r = m::radius * holdSizeFactor(hold.size);
        // At a zoom of 4 and a line factor of 1 this is 2.2 / 2 = 1.1 units, or 4.4 pixels on
        // screen: twice as thick as unzoomed, not four times. The radius above is not divided, so
        // markers grow fully with the photo.
        const double w = holdLineFactor(hold.size) * m::lineWidth / rootS * (feet ? m::feetLineFactor : 1.0);
        const double outlineWidth = overlapping ? m::overlapLineFactor * w : w;
        const QColor fill = withOpacity(c, moving ? m::movingFillOpacity : m::fillOpacity);
        // The overlap colour wins over the slate of feet, so a flagged foothold still stands out.
        const QColor outlineColour = feet && !overlapping ? holdMarks::feetOutline : c;
        const QPointF centre = holdCentre(hold, size);
        const std::optional<QPainterPath> path = holdOutlinePath(hold, size);

        if (!path) {
            painter.setPen(Qt::NoPen);
            if (feet) {
                // The halo is a full disc under the translucent fill, so it lightens the inside as
                // well as leaving a rim of 2.5 screen units.
                const double halo = r + m::feetHaloGrowth / s;
                painter.setBrush(withOpacity(white, m::feetHaloOpacity));
                painter.drawEllipse(centre, halo, halo);
            } else {
                const double shadow = r + m::shadowGrowth / s;
                painter.setBrush(withOpacity(black, m::shadowOpacity));
                painter.drawEllipse(centre + QPointF(0, m::shadowDrop / s), shadow, shadow);
            }
            painter.setBrush(fill);
            painter.drawEllipse(centre, r, r);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(outlineColour, outlineWidth));
            painter.drawEllipse(centre, r, r);
            // The cross takes w, not outlineWidth, so an overlap thickens the outline alone.
            if (hold.type == HoldType::forbidden) paintForbiddenCross(painter, centre, c, std::nullopt, r, w);
            if (moving) {
                // The arm follows the radius and stays inside the marker: at r = 8 it reaches 4.4
                // from the centre. Only its line width is held constant on screen.
                const double arm = m::plusReach * r;
                painter.setPen(QPen(white, m::plusWidth / s));
                painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
                painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
            }
            continue;
        }

        painter.setBrush(Qt::NoBrush);
        if (feet) {
            // The stroke is centred on the path, so half of its width shows outside the hold and
            // half lies under the fill.
            painter.setPen(QPen(withOpacity(white, m::feetHaloOpacity), m::feetHaloStroke / s));
            painter.drawPath(*path);
        } else {
            painter.setPen(QPen(withOpacity(black, m::shadowOpacity), m::shadowStroke / s));
            painter.drawPath(path->translated(0, m::shadowDrop / s));
        }
        painter.setPen(Qt::NoPen);
        painter.fillPath(*path, fill);
        painter.strokePath(*path, QPen(outlineColour, outlineWidth));
        if (hold.type == HoldType::forbidden) paintForbiddenCross(painter, centre, c, path, r, w);
    }
    painter.restore();
}

bool HoldPainter::shouldRepaint(const HoldPainter& old) const
{
    // The overlaps are a handful of indices: compared by content, which repaints whenever the
    // picture would differ and never when it would not.
    return !options_.points.isSharedWith(old.options_.points) || options_.dragIndex != old.options_.dragIndex ||
           options_.overlaps != old.options_.overlaps;
}

QList<ChangeNotifier*> HoldPainter::repaintTriggers() const
{
    // Without a controller there is nothing to listen to, and a null pointer must not end up in
    // the list.
    if (!options_.transform) return {};
    return {options_.transform};
}

}  // namespace vrex
