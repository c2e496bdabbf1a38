/*
 * Paints a band in layers from back to front: foot areas, then the translucent corridor, then the
 * guide line. The stored fractions are scaled to the canvas on each paint, so one band serves any
 * size, while pen widths do not scale with it.
 */
#include "core/theme/SharedColors.h"
#include "features/generator/presentation/RouteBandPainter.h"

#include <QPainter>
#include <QPolygonF>

namespace vrex {

namespace {

QPolygonF bandPolygonOn(const QList<QPointF>& fractions, QSizeF size)
{
    QPolygonF polygon;
    polygon.reserve(fractions.size());
    for (const QPointF& f : fractions) polygon.push_back(QPointF(f.x() * size.width(), f.y() * size.height()));
    return polygon;
}

}  // namespace

void RouteBandPainter::paint(QPainter& painter, QSizeF size) const
{
    using namespace routeBandLook;
    // Returning before save() keeps save and restore paired.
    if (!band_) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    for (const RouteBand::Area& area : band_->areas) {
        const QPolygonF polygon = bandPolygonOn(area.polygon, size);
        // A single point has no edge to outline.
        if (polygon.size() < 2) continue;
        // Fill and outline are separate passes, so a used area gets a fill without a pen and then
        // shares the outline step with the unused ones.
        if (area.used) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(usedOrange, usedFillOpacity));
            painter.drawPolygon(polygon);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(area.used ? QPen(withOpacity(usedOrange, usedOutlineOpacity), usedOutlineWidth)
                                 : QPen(withOpacity(onPhoto::ink, unusedOutlineOpacity), unusedOutlineWidth));
        painter.drawPolygon(polygon);
    }

    const QPolygonF outline = bandPolygonOn(band_->outline, size);
    // Fewer than three points enclose no area; the guide line below needs only two.
    if (outline.size() >= 3) {
        painter.setPen(QPen(withOpacity(colour_, bandOutlineOpacity), bandOutlineWidth));
        painter.setBrush(withOpacity(colour_, bandFillOpacity));
        painter.drawPolygon(outline);
    }

    const QPolygonF line = bandPolygonOn(band_->centerLine, size);
    if (line.size() >= 2) {
        QPen pen(colour_, guideLineWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line);
    }
    painter.restore();
}

}  // namespace vrex
