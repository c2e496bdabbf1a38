/*
 * Paints the start, feet and top zones over the photo and names the one being edited. A zone with
 * a drawn area is shown as that polygon; otherwise its shape comes from its zone lines. paintZones
 * draws all three zones, while zoneLabel picks text, anchor and colour for in_.zoneEdit alone and
 * paintZoneLabel turns that into a pill. Positions are fractions of the photo, from 0 to 1 on both
 * axes.
 */
#include "app/l10n/AppLocalizations.h"
#include "features/generator/domain/ZoneLine.h"
#include "features/generator/presentation/editor/paint/TemplateOverlayPainter.h"

#include <QPainter>

#include <cmath>
#include <utility>

namespace vrex {

namespace {

// An absent start line counts as the default horizontal one.
ZoneLine templateOverlayStartLo(const WallTemplate& t) { return t.startLo().value_or(ZoneLine::horizontal(0.9)); }
ZoneLine templateOverlayStartHi(const WallTemplate& t) { return t.startHi().value_or(ZoneLine::horizontal(0.66)); }

// A line's two ends on the photo's edges, in photo points.
std::pair<QPointF, QPointF> templateOverlayEnds(const ZoneLine& zoneLine)
{
    // The meaning of left and right depends on the flag: for a vertical line they are the x at the
    // photo's top and bottom edges, otherwise the y at its left and right edges. A horizontal line
    // with 0.9 and 0.8 runs from (0, 0.9) to (1, 0.8).
    if (zoneLine.vertical) return {QPointF(zoneLine.left, 0), QPointF(zoneLine.right, 1)};
    return {QPointF(0, zoneLine.left), QPointF(1, zoneLine.right)};
}

const std::optional<QList<double>>& templateOverlayAreaOf(const WallTemplate& t, ZoneEdit zone)
{
    switch (zone) {
    case ZoneEdit::feet: return t.feetArea();
    case ZoneEdit::top: return t.topArea();
    case ZoneEdit::start: break;
    }
    return t.startArea();
}

}  // namespace

void TemplateOverlayPainter::paintZones(QPainter& painter) const
{
    namespace look = templateOverlayLook;
    const WallTemplate& t = in_.wallTemplate;
    painter.save();

    // Of the three zones only start changes its look when selected, with a stronger fill and a
    // wider line.
    const bool startSelected = in_.zoneEdit == ZoneEdit::start;
    const QColor startFill = withOpacity(look::start, startSelected ? 0.34 : 0.16);
    const double startWidth = startSelected ? 3 : 1.5;
    if (t.startArea()) {
        const QPainterPath area = areaPath(*t.startArea());
        painter.fillPath(area, startFill);
        areaOutline(painter, area, look::start, startWidth);
    } else {
        const auto lo = templateOverlayEnds(templateOverlayStartLo(t));
        const auto hi = templateOverlayEnds(templateOverlayStartHi(t));
        // The corners go along the lower line and back along the upper one; listing both lines in
        // the same direction would make the polygon cross itself. The defaults give (0, 0.9), (1,
        // 0.9), (1, 0.66), (0, 0.66).
        painter.fillPath(poly({lo.first, lo.second, hi.second, hi.first}), startFill);
        line(painter, lo.first, lo.second, look::start, startWidth);
        line(painter, hi.first, hi.second, look::start, startWidth);
    }

    const QColor feetFill = withOpacity(look::feetFill, 0.38);
    if (t.feetArea()) {
        const QPainterPath area = areaPath(*t.feetArea());
        painter.fillPath(area, feetFill);
        areaOutline(painter, area, look::feetLine, 3);
    } else {
        // The feet line is taken as horizontal, whatever its flag says.
        const ZoneLine& feet = t.feet();
        // The fill reaches from the photo's bottom edge, y = 1, up to the feet line.
        painter.fillPath(band(1, 1, feet.left, feet.right), feetFill);
        line(painter, QPointF(0, feet.left), QPointF(1, feet.right), look::feetLine, 3);
    }

    const QColor topFill = withOpacity(look::top, 0.26);
    if (t.topArea()) {
        const QPainterPath area = areaPath(*t.topArea());
        painter.fillPath(area, topFill);
        areaOutline(painter, area, look::top, 3);
    } else {
        const auto corners = t.top().zonePolygon();
        painter.fillPath(poly({corners[0], corners[1], corners[2], corners[3]}), topFill);
        // Only the zone line itself is stroked, not the other sides of the filled polygon.
        const auto ends = templateOverlayEnds(t.top());
        line(painter, ends.first, ends.second, look::top, 3);
    }
    painter.restore();
}

// Anchors a label at the middle of a line, shifted by screen distances that zooming does not
// change. Beside a vertical line dy counts only by its size: -40 gives 60 + 40 = 100, to the right
// or left as toRight says.
QPointF TemplateOverlayPainter::labelAt(const ZoneLine& zoneLine, double dy) const
{
    const double middle = (zoneLine.left + zoneLine.right) / 2;
    if (!zoneLine.vertical) return in_.mapping.toScreen(0.5, middle) + QPointF(0, dy);
    const double side = 60 + std::abs(dy);
    return in_.mapping.toScreen(middle, 0.5) + QPointF(zoneLine.toRight ? side : -side, 0);
}

std::optional<TemplateOverlayPainter::ZoneLabel> TemplateOverlayPainter::zoneLabel() const
{
    namespace look = templateOverlayLook;
    if (!in_.l10n) return std::nullopt;
    const l10n::AppLocalizations& l = *in_.l10n;
    const WallTemplate& t = in_.wallTemplate;
    const ZoneEdit zone = in_.zoneEdit;
    const QColor colour = zone == ZoneEdit::start ? look::startPill : (zone == ZoneEdit::feet ? look::feetPill : look::topPill);
    const QString areaText = zone == ZoneEdit::start ? l.tedLabelStart() : (zone == ZoneEdit::feet ? l.tedLabelFeet() : l.tedLabelTop());

    // An area is a flat list of x, y pairs. Requiring two values makes n at least 1, so the
    // division below cannot be by zero.
    if (const auto& area = templateOverlayAreaOf(t, zone); area && area->size() >= 2) {
        double sx = 0;
        double sy = 0;
        const qsizetype n = area->size() / 2;
        for (qsizetype i = 0; i < n; ++i) {
            sx += (*area)[2 * i];
            sy += (*area)[2 * i + 1];
        }
        // The anchor is the mean of the corners, raised by 4% of the photo's height: corners
        // averaging (0.3, 0.5) put the label at (0.3, 0.46).
        return ZoneLabel{areaText, in_.mapping.toScreen(sx / n, sy / n - 0.04), colour};
    }
    switch (zone) {
    // The top label sits above its line and the feet label below, so neither pill covers the line
    // it names.
    case ZoneEdit::top:
        return ZoneLabel{t.top().vertical ? l.tedLabelTopSide() : l.tedLabelTop(), labelAt(t.top(), -40), colour};
    case ZoneEdit::feet: return ZoneLabel{l.tedLabelFeet(), labelAt(t.feet(), 40), colour};
    case ZoneEdit::start: break;
    }
    const ZoneLine lo = templateOverlayStartLo(t);
    const ZoneLine hi = templateOverlayStartHi(t);
    // Halfway between the two start lines, measured 0.3 along them. With the default lines this is
    // (0.9 + 0.66) / 2 = 0.78, so the label lands at (0.3, 0.78). The lower line's direction
    // decides whether the value is an x or a y.
    const double across = (lo.at(0.3) + hi.at(0.3)) / 2;
    const QPointF anchor = lo.vertical ? in_.mapping.toScreen(across, 0.3) : in_.mapping.toScreen(0.3, across);
    return ZoneLabel{l.tedLabelStart(), anchor, colour};
}

void TemplateOverlayPainter::paintZoneLabel(QPainter& painter) const
{
    const std::optional<ZoneLabel> label = zoneLabel();
    if (label) paintTemplatePill(painter, label->text, label->anchor, label->colour);
}

}  // namespace vrex
