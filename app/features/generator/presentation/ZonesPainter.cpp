/*
 * Works out a template's start and top zones as polygons in photo fractions, scales them to the
 * canvas and fills them without an outline. For both zones a stored area takes precedence over the
 * lines. The polygons are derived anew at each paint, and one with fewer than three corners is
 * skipped, which is how a missing start zone draws nothing.
 */
#include "features/generator/presentation/ZonesPainter.h"

#include "features/generator/domain/WallTemplate.h"
#include "features/generator/domain/ZoneLine.h"

#include <QPainter>

#include <utility>

namespace vrex {

namespace {

QPolygonF zonesFromFlat(const QList<double>& flat)
{
    QPolygonF polygon;
    // Reads x, y pairs; an unpaired last value is dropped, so five numbers give two points.
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2) polygon.push_back(QPointF(flat[i], flat[i + 1]));
    return polygon;
}

// A line's two ends on the photo's edges: left and right for a horizontal one, top and bottom for
// a vertical one.
std::pair<QPointF, QPointF> zonesLineEnds(const ZoneLine& line)
{
    // For a vertical line, left and right hold the x at the top and bottom edges.
    if (line.vertical) return {QPointF(line.left, 0), QPointF(line.right, 1)};
    return {QPointF(0, line.left), QPointF(1, line.right)};
}

QPolygonF zonesScaled(const QPolygonF& fractions, QSizeF size)
{
    QPolygonF polygon;
    polygon.reserve(fractions.size());
    for (const QPointF& f : fractions) polygon.push_back(QPointF(f.x() * size.width(), f.y() * size.height()));
    return polygon;
}

}  // namespace

QPolygonF ZonesPainter::startZone(const WallTemplate& wallTemplate)
{
    if (wallTemplate.startArea()) return zonesFromFlat(*wallTemplate.startArea());
    if (!wallTemplate.startLo() || !wallTemplate.startHi()) return {};
    const auto lo = zonesLineEnds(*wallTemplate.startLo());
    const auto hi = zonesLineEnds(*wallTemplate.startHi());
    // The second line is walked backwards so that the corners run round the band; hi.first before
    // hi.second would make the outline cross itself.
    return QPolygonF({lo.first, lo.second, hi.second, hi.first});
}

QPolygonF ZonesPainter::topZone(const WallTemplate& wallTemplate)
{
    if (wallTemplate.topArea()) return zonesFromFlat(*wallTemplate.topArea());
    const auto corners = wallTemplate.top().zonePolygon();
    return QPolygonF({corners[0], corners[1], corners[2], corners[3]});
}

void ZonesPainter::paint(QPainter& painter, QSizeF size) const
{
    using namespace zonesLook;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPolygonF start = startZone(*template_);
    if (start.size() >= 3) {
        painter.setBrush(withOpacity(startGreen, startOpacity));
        painter.drawPolygon(zonesScaled(start, size));
    }
    const QPolygonF top = topZone(*template_);
    if (top.size() >= 3) {
        painter.setBrush(withOpacity(topYellow, topOpacity));
        painter.drawPolygon(zonesScaled(top, size));
    }
    painter.restore();
}

}  // namespace vrex
