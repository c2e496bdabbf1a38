/*
 * Computes where the editor's drag handles sit on the photo and how dragging one changes the wall
 * template. handlesFor lists the handles of a step; applyDrag takes one of them with a photo
 * point, picks the rule for its kind and returns a changed copy or nothing. The handle's index
 * links the two, as a position in the bounds or a station on a line. Points are fractions of the
 * photo with y growing downwards, so the lower of two horizontal lines has the larger value. No
 * state is kept between calls.
 */
#include "core/theme/SharedColors.h"
#include "features/generator/presentation/editor/canvas/HandleDrags.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace vrex::handleDrags {

namespace {

constexpr double kHandleDragsEndSize = 22;
constexpr double kHandleDragsMiddleSize = 28;
constexpr double kHandleDragsBoundX = 0.92;
// Vertex offsets up to this size count as zero in scaleArea, which divides by them.
constexpr double kHandleDragsTiny = 1e-6;

// Sets toRight to true, so a line rebuilt here does not carry over the old line's direction;
// moveLine copies its line and does.
ZoneLine handleDragsLine(double left, double right, bool vertical)
{
    return ZoneLine{.left = left, .right = right, .vertical = vertical, .toRight = true};
}

}  // namespace

ZoneLine defaultStartLo() { return ZoneLine::horizontal(0.9); }
ZoneLine defaultStartHi() { return ZoneLine::horizontal(0.66); }
ZoneLine defaultStartHiFor(bool vertical) { return vertical ? handleDragsLine(0.3, 0.3, true) : defaultStartHi(); }

// The result is positive for every input, which photoRect and reachRadiusTo need because they
// divide by the aspect.
double photoAspect(int photoW, int photoH)
{
    if (photoW < 1 || photoH < 1) return 0.75;
    return double(photoW) / double(photoH);
}

// A station is a fixed fraction of the photo's length along the line. On a vertical line that
// fraction is y and the line supplies x; on a horizontal one it is the reverse. A station outside
// 0..2 takes the nearest.
QPointF stationPoint(const ZoneLine& line, int station)
{
    const double t = kStations[std::clamp(station, 0, 2)];
    const double across = line.at(t);
    return line.vertical ? QPointF(across, t) : QPointF(t, across);
}

// Picks the coordinate in which a drag shifts the line: x for a vertical line, y for a horizontal
// one. moveLine expects this as its value.
double along(const ZoneLine& line, QPointF photoPoint) { return line.vertical ? photoPoint.x() : photoPoint.y(); }

// Bounds are held in descending order, so the next entry limits a bound from above in the photo
// and the previous one from below. With 0.8, 0.5, 0.2 the middle bound may move between 0.2 and
// 0.8, less the gap at both ends. The first and last are limited by the photo's edges on their
// free side.
std::optional<QList<double>> dragBound(const QList<double>& bounds, int index, double y)
{
    if (index < 0 || index >= bounds.size()) return std::nullopt;
    const double lower = index < bounds.size() - 1 ? bounds[index + 1] + kBoundGap : 0.0;
    const double upper = index > 0 ? bounds[index - 1] - kBoundGap : 1.0;
    // Neighbours too close to leave room for both gaps block the drag; std::clamp also requires an
    // ordered range.
    if (lower > upper) return std::nullopt;
    QList<double> moved = bounds;
    moved[index] = std::clamp(y, lower, upper);
    return moved;
}

// Shifts both ends by the same amount, so the end nearest the edge stops the whole line. For ends
// 0.9 and 0.7 a shift of 0.3 is cut to 0.1, giving 1.0 and 0.8.
ZoneLine shiftKeepTilt(const ZoneLine& line, double delta)
{
    // Including 0 in the range keeps it ordered even for a line already outside 0..1, which can
    // then only move back or stay.
    const double lowest = std::min(-std::min(line.left, line.right), 0.0);
    const double highest = std::max(1.0 - std::max(line.left, line.right), 0.0);
    const double d = std::clamp(delta, lowest, highest);
    ZoneLine moved = line;
    moved.left += d;
    moved.right += d;
    return moved;
}

// Dragging an outer station turns the line about its other end, while the middle one shifts it
// whole. The value is where the line should pass at that station.
ZoneLine moveLine(const ZoneLine& line, int station, double value)
{
    const double v = std::clamp(value, 0.0, 1.0);
    ZoneLine moved = line;
    switch (station) {
    case 0:
        // Stations lie inside the line's ends, so the left end is found by solving v =
        // kStations[2] * left + kStations[0] * right with the right end held. The clamp can leave
        // the line short of the pointer when the solved end falls outside the photo.
        moved.left = std::clamp((v - kStations[0] * line.right) / kStations[2], 0.0, 1.0);
        return moved;
    case 2:
        moved.right = std::clamp((v - kStations[0] * line.left) / kStations[2], 0.0, 1.0);
        return moved;
    default:
        return shiftKeepTilt(line, v - (line.left + line.right) / 2);
    }
}

// Moves one line and holds it clear of the other, which stays where it is: the dragged line stops
// instead of pushing its neighbour.
WallTemplate dragZone(const WallTemplate& wallTemplate, bool feetLine, int station, double value)
{
    const ZoneLine& feet = wallTemplate.feet();
    const ZoneLine& top = wallTemplate.top();
    const ZoneLine moved = moveLine(feetLine ? feet : top, station, value);
    WallTemplateChanges changes;
    if (top.vertical) {
        // A traverse's top sets no gap to the feet line.
        (feetLine ? changes.feet : changes.top) = moved;
    } else if (feetLine) {
        // Feet lie below the top, so each end needs at least the top's value plus the gap. Both
        // ends are checked separately, which can change the tilt. Capping the limit at 1 keeps the
        // line on the photo when the top is too low to leave the full gap.
        changes.feet = handleDragsLine(std::max(moved.left, std::min(top.left + kFeetTopGap, 1.0)),
                                       std::max(moved.right, std::min(top.right + kFeetTopGap, 1.0)), false);
    } else {
        // The mirror case: each top end stays at least the gap above the feet, with the limit
        // stopped at 0.
        changes.top = handleDragsLine(std::min(moved.left, std::max(feet.left - kFeetTopGap, 0.0)),
                                      std::min(moved.right, std::max(feet.right - kFeetTopGap, 0.0)), false);
    }
    return wallTemplate.copyWith(changes);
}

// Works like dragZone for the two start lines, but fills in missing ones first. The lower line's
// orientation decides for both.
WallTemplate dragStart(const WallTemplate& wallTemplate, bool upperLine, int station, double value)
{
    const ZoneLine lo = wallTemplate.startLo().value_or(defaultStartLo());
    ZoneLine hi = wallTemplate.startHi().value_or(defaultStartHi());
    if (hi.vertical != lo.vertical) hi = defaultStartHiFor(lo.vertical);
    WallTemplateChanges changes;
    // Both lines are stored although one is dragged, so a default that was only assumed becomes
    // part of the template with the first drag.
    changes.startLo = lo;
    changes.startHi = hi;
    // Vertical start lines move freely; no gap is kept between them.
    if (lo.vertical) {
        (upperLine ? changes.startHi : changes.startLo) = moveLine(upperLine ? hi : lo, station, value);
    } else if (!upperLine) {
        const ZoneLine moved = moveLine(lo, station, value);
        // The lower line has the larger y, so it is held at or below the upper line plus the gap
        // at each end.
        changes.startLo = handleDragsLine(std::max(moved.left, std::min(hi.left + kStartGap, 1.0)),
                                          std::max(moved.right, std::min(hi.right + kStartGap, 1.0)), false);
    } else {
        const ZoneLine moved = moveLine(hi, station, value);
        changes.startHi = handleDragsLine(std::min(moved.left, std::max(lo.left - kStartGap, 0.0)),
                                          std::min(moved.right, std::max(lo.right - kStartGap, 0.0)), false);
    }
    return wallTemplate.copyWith(changes);
}

// Reads the area as a flat list x0, y0, x1, y1 and so on; an unpaired last value is ignored. The
// centre is the mean of the vertices, not the centroid of the surface.
AreaStats areaStats(const QList<double>& area)
{
    AreaStats stats;
    const qsizetype vertices = area.size() / 2;
    if (vertices == 0) return stats;
    double sumX = 0;
    double sumY = 0;
    for (qsizetype i = 0; i < vertices; ++i) {
        sumX += area[2 * i];
        sumY += area[2 * i + 1];
    }
    stats.cx = sumX / double(vertices);
    stats.cy = sumY / double(vertices);
    double spread = 0;
    // Spread is the largest horizontal distance from the centre: x values 0.2, 0.4 and 0.6 give
    // centre 0.4 and spread 0.2. The minimum below keeps a narrow area from giving scaleArea a
    // tiny divisor.
    for (qsizetype i = 0; i < vertices; ++i) spread = std::max(spread, std::abs(area[2 * i] - stats.cx));
    stats.spread = std::max(spread, kAreaHandleInset);
    return stats;
}

QList<double> moveArea(const QList<double>& area, QPointF to, QPointF from)
{
    double dx = to.x() - from.x();
    double dy = to.y() - from.y();
    const qsizetype vertices = area.size() / 2;
    for (qsizetype i = 0; i < vertices; ++i) {
        // Every vertex narrows the one shared shift, so the shape is kept. With x values 0.2 and
        // 0.9 and a limit of 1.5, a shift of 0.8 passes the first vertex and is cut to 0.6 by the
        // second.
        dx = std::clamp(dx, kAreaMin - area[2 * i], kAreaMax - area[2 * i]);
        dy = std::clamp(dy, kAreaMin - area[2 * i + 1], kAreaMax - area[2 * i + 1]);
    }
    QList<double> moved;
    moved.reserve(vertices * 2);
    for (qsizetype i = 0; i < vertices; ++i) {
        moved.append(area[2 * i] + dx);
        moved.append(area[2 * i + 1] + dy);
    }
    return moved;
}

QList<double> scaleArea(const QList<double>& area, QPointF to, double handleX)
{
    const AreaStats stats = areaStats(area);
    // The handle's horizontal travel sets the factor, measured in spreads: with spread 0.2, a pull
    // from 0.6 to 0.7 gives 0.1 / 0.2 + 1 = 1.5. Vertical travel has no effect, and a pointer
    // resting on the handle gives 1.
    double k = std::clamp((to.x() - handleX) / stats.spread + 1, 0.25, 4.0);
    const qsizetype vertices = area.size() / 2;
    // The factor shrinks until no vertex would leave -0.5..1.5.
    const auto limit = [&k](double offset, double centre) {
        // Solves centre + offset * k = limit for k. A vertex 0.5 right of centre 0.5 reaches 1.5
        // at k = 2. For negative offsets both parts of the quotient are negative, so the same
        // minimum applies.
        if (offset > kHandleDragsTiny) k = std::min(k, (kAreaMax - centre) / offset);
        if (offset < -kHandleDragsTiny) k = std::min(k, (kAreaMin - centre) / offset);
    };
    for (qsizetype i = 0; i < vertices; ++i) {
        limit(area[2 * i] - stats.cx, stats.cx);
        limit(area[2 * i + 1] - stats.cy, stats.cy);
    }
    QList<double> scaled;
    scaled.reserve(vertices * 2);
    for (qsizetype i = 0; i < vertices; ++i) {
        scaled.append(stats.cx + (area[2 * i] - stats.cx) * k);
        scaled.append(stats.cy + (area[2 * i + 1] - stats.cy) * k);
    }
    return scaled;
}

// Only the centre is confined to the photo; the circle around it may extend past the edges.
ReachCircle moveReach(const ReachCircle& reach, QPointF to)
{
    return reach.copyWith({.x = std::clamp(to.x(), 0.0, 1.0), .y = std::clamp(to.y(), 0.0, 1.0)});
}

double reachRadiusTo(const ReachCircle& reach, QPointF to, double aspect)
{
    const double dx = to.x() - reach.x;
    // The radius is measured in photo widths, while y is a fraction of the height, so dy is
    // converted first. At aspect 0.75, dy 0.3 counts as 0.4, and with dx 0.3 the radius is 0.5.
    const double dy = (to.y() - reach.y) / aspect;
    return std::sqrt(dx * dx + dy * dy);
}

AreaHandles areaHandles(const QList<double>& area, const PhotoMapping& mapping)
{
    const AreaStats stats = areaStats(area);
    const double lo = kAreaHandleInset;
    const double hi = 1 - kAreaHandleInset;
    AreaHandles handles;
    // Handles are kept inside the inset even when the area's centre or edge lies beyond the photo.
    // applyDrag repeats these clamps and must stay in step with them.
    handles.move = QPointF(std::clamp(stats.cx, lo, hi), std::clamp(stats.cy, lo, hi));
    handles.scale = QPointF(std::clamp(stats.cx + stats.spread, lo, hi), handles.move.y());
    const QPointF moveOnCanvas = mapping.toScreen(handles.move);
    const QPointF scaleOnCanvas = mapping.toScreen(handles.scale);
    // The distance is taken on screen because zoom decides whether two handles can be told apart.
    // Near the right edge both may even be clamped to the same point.
    if (QLineF(moveOnCanvas, scaleOnCanvas).length() < kAreaHandlesMinApart) {
        // Near the bottom edge the scale handle goes above instead.
        const double drop = handles.move.y() >= 0.85 ? -kAreaHandlesDrop : kAreaHandlesDrop;
        const QPointF below = mapping.toNormalized(scaleOnCanvas + QPointF(0, drop));
        // Only y changes; x has to stay where scaleArea measures the pull from.
        handles.scale.setY(std::clamp(below.y(), lo, hi));
    }
    return handles;
}

QColor zoneColour(ZoneEdit zone)
{
    switch (zone) {
    case ZoneEdit::start: return gripColours::start;
    case ZoneEdit::feet: return gripColours::feet;
    case ZoneEdit::top: return gripColours::top;
    }
    return gripColours::start;
}

// The result refers into the template, so it must not outlive it.
const std::optional<QList<double>>& zoneArea(const WallTemplate& wallTemplate, ZoneEdit zone)
{
    switch (zone) {
    case ZoneEdit::feet:
        return wallTemplate.feetArea();
    case ZoneEdit::top:
        return wallTemplate.topArea();
    case ZoneEdit::start:
        break;
    }
    return wallTemplate.startArea();
}

WallTemplate withZoneArea(const WallTemplate& wallTemplate, ZoneEdit zone, const std::optional<QList<double>>& area)
{
    WallTemplateChanges changes;
    switch (zone) {
    case ZoneEdit::start:
        changes.startArea = area;
        // An empty area raises the clear flag, which tells removing the area apart from leaving it
        // unchanged.
        changes.clearStartArea = !area;
        break;
    case ZoneEdit::feet:
        changes.feetArea = area;
        changes.clearFeetArea = !area;
        break;
    case ZoneEdit::top:
        changes.topArea = area;
        changes.clearTopArea = !area;
        break;
    }
    return wallTemplate.copyWith(changes);
}

namespace {

// Adds one handle per station and stores the station as its index, which applyDrag later hands to
// moveLine. The middle handle is larger and its icon shows the direction in which the whole line
// shifts.
void handleDragsAddLine(QList<HandleSpec>& out, const ZoneLine& line, HandleKind kind, QColor colour)
{
    for (int station = 0; station < 3; ++station) {
        const bool middle = station == 1;
        out.append(HandleSpec{.kind = kind,
                              .index = station,
                              .photoPoint = stationPoint(line, station),
                              .colour = colour,
                              .icon = middle ? (line.vertical ? HandleIcon::swapHoriz : HandleIcon::unfoldMore)
                                             : HandleIcon::none,
                              .size = middle ? kHandleDragsMiddleSize : kHandleDragsEndSize});
    }
}

}  // namespace

// Steps without draggable geometry give an empty list.
QList<HandleSpec> handlesFor(const WallTemplate& wallTemplate, const HandleContext& context)
{
    QList<HandleSpec> out;
    switch (context.step) {
    case TemplateStep::sections: {
        const QColor colour = kSectionHandleColour;
        for (int i = 0; i < wallTemplate.bounds().size(); ++i) {
            out.append(HandleSpec{.kind = HandleKind::bound,
                                  .index = i,
                                  .photoPoint = QPointF(kHandleDragsBoundX, wallTemplate.bounds()[i]),
                                  .colour = colour,
                                  .icon = HandleIcon::unfoldMore,
                                  .size = 26});
        }
        break;
    }
    case TemplateStep::reach: {
        const QColor colour = kReachHandleColour;
        const ReachCircle& reach = wallTemplate.reach();
        out.append(HandleSpec{.kind = HandleKind::reachCentre,
                              .photoPoint = QPointF(reach.x, reach.y),
                              .colour = colour,
                              .icon = HandleIcon::openWith,
                              .size = 30});
        // Sits to the right of the centre at the same height, so the radius adds to x without any
        // aspect conversion.
        out.append(HandleSpec{.kind = HandleKind::reachRadius,
                              .photoPoint = QPointF(reach.x + reach.r, reach.y),
                              .colour = colour,
                              .icon = HandleIcon::swapHoriz,
                              .size = 26});
        break;
    }
    case TemplateStep::zones: {
        const QColor colour = zoneColour(context.zone);
        if (context.areaMode) {
            const std::optional<QList<double>>& area = zoneArea(wallTemplate, context.zone);
            // Without an area, or while it is drawn again, the canvas takes a stroke instead.
            if (!area || context.redrawArea) break;
            const AreaHandles handles = areaHandles(*area, context.mapping);
            out.append(HandleSpec{.kind = HandleKind::areaMove,
                                  .photoPoint = handles.move,
                                  .colour = colour,
                                  .icon = HandleIcon::openWith,
                                  .size = 30});
            out.append(HandleSpec{.kind = HandleKind::areaScale,
                                  .photoPoint = handles.scale,
                                  .colour = colour,
                                  .icon = HandleIcon::openInFull,
                                  .size = 26});
            break;
        }
        if (context.zone == ZoneEdit::start) {
            const ZoneLine hi = wallTemplate.startHi().value_or(defaultStartHi());
            const ZoneLine lo = wallTemplate.startLo().value_or(defaultStartLo());
            QList<HandleSpec> upper;
            QList<HandleSpec> lower;
            handleDragsAddLine(upper, hi, HandleKind::startHi, colour);
            handleDragsAddLine(lower, lo, HandleKind::startLo, colour);
            // Interleaves the two lines, station by station: upper 0, lower 0, upper 1 and so on.
            for (int station = 0; station < 3; ++station) {
                out.append(upper[station]);
                out.append(lower[station]);
            }
        } else {
            const bool feet = context.zone == ZoneEdit::feet;
            handleDragsAddLine(out, feet ? wallTemplate.feet() : wallTemplate.top(),
                               feet ? HandleKind::feetLine : HandleKind::topLine, colour);
        }
        break;
    }
    default:
        break;
    }
    return out;
}

// The zone matters only for area handles, since their kind does not say which area they belong to.
// An empty result means the drag changes nothing here.
std::optional<WallTemplate> applyDrag(const WallTemplate& wallTemplate, const HandleSpec& handle, ZoneEdit zone,
                                      QPointF photoPoint)
{
    switch (handle.kind) {
    case HandleKind::bound: {
        const std::optional<QList<double>> bounds = dragBound(wallTemplate.bounds(), handle.index, photoPoint.y());
        if (!bounds) return std::nullopt;
        return wallTemplate.copyWith({.bounds = *bounds});
    }
    case HandleKind::reachCentre:
        return wallTemplate.copyWith({.reach = moveReach(wallTemplate.reach(), photoPoint)});
    case HandleKind::reachRadius:
        // A radius needs the photo's aspect, which is not passed in; reachRadiusTo computes it
        // from the aspect.
        return std::nullopt;
    case HandleKind::feetLine:
        return dragZone(wallTemplate, true, handle.index, along(wallTemplate.feet(), photoPoint));
    case HandleKind::topLine:
        return dragZone(wallTemplate, false, handle.index, along(wallTemplate.top(), photoPoint));
    case HandleKind::startHi:
    case HandleKind::startLo: {
        const bool upper = handle.kind == HandleKind::startHi;
        const ZoneLine line = upper ? wallTemplate.startHi().value_or(defaultStartHi())
                                    : wallTemplate.startLo().value_or(defaultStartLo());
        return dragStart(wallTemplate, upper, handle.index, along(line, photoPoint));
    }
    case HandleKind::areaMove:
    case HandleKind::areaScale: {
        const std::optional<QList<double>>& area = zoneArea(wallTemplate, zone);
        if (!area) return std::nullopt;
        if (handle.kind == HandleKind::areaMove) {
            const AreaStats stats = areaStats(*area);
            // The shift is measured from the handle as shown, not from the true centre. For a
            // centre beyond the inset the area would otherwise jump as soon as the handle is
            // touched.
            const QPointF from(std::clamp(stats.cx, kAreaHandleInset, 1 - kAreaHandleInset),
                               std::clamp(stats.cy, kAreaHandleInset, 1 - kAreaHandleInset));
            return withZoneArea(wallTemplate, zone, moveArea(*area, photoPoint, from));
        }
        const AreaStats stats = areaStats(*area);
        // The same clamped x as in areaHandles, so a pointer on the handle leaves the size
        // unchanged.
        const double handleX = std::clamp(stats.cx + stats.spread, kAreaHandleInset, 1 - kAreaHandleInset);
        return withZoneArea(wallTemplate, zone, scaleArea(*area, photoPoint, handleX));
    }
    }
    return std::nullopt;
}

}  // namespace vrex::handleDrags
