/*
 * Decides which hold a click or a lasso stroke touches and builds the hold list that results.
 * Positions and outlines are photo fractions, an outline being a flat run of x, y pairs, while
 * reach is measured in pixels of the unzoomed box. A click is tested against the placed holds
 * first and the detected ones second. The edits work on copies and leave the caller's list alone,
 * so that list can go on the undo stack, which stores whole lists.
 */
#include "core/holds/editor/HoldEditing.h"

#include "core/holds/geometry/OutlineGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex {

double holdMarkerRadius(HoldMarkerSize size)
{
    // Preset so that a value outside the three cases still gives the medium radius, 8 × 0.75 = 6.
    double factor = 0.75;
    switch (size) {
    case HoldMarkerSize::small: factor = 0.45; break;
    case HoldMarkerSize::medium: factor = 0.75; break;
    case HoldMarkerSize::large: factor = 1.5; break;
    }
    return holdEditingMetrics::markerRadius * factor;
}

int holdHitIndex(const QList<RoutePoint>& points, QPointF p, QSizeF box, double scale)
{
    if (box.width() <= 0 || box.height() <= 0) return -1;
    // Walked backwards because the last hold in the list counts as the topmost. An outline that
    // contains p wins even when another hold's centre is nearer.
    for (qsizetype i = points.size() - 1; i >= 0; --i) {
        const auto& outline = points[i].outline;
        if (outline && polygonContains(*outline, p.x(), p.y())) return int(i);
    }
    // Screen pixels turned into box pixels: at scale 2 the 22 become 11. The floor keeps a scale
    // of 0 from dividing by zero.
    const double screenReach = holdEditingMetrics::screenReach / std::max(scale, 1e-9);
    int best = -1;
    double bestDistance = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        // Outlined holds take part here too, by their centre, so a click just beside an outline
        // can still hit it.
        const RoutePoint& hold = points[i];
        const double dx = (hold.x - p.x()) * box.width();
        const double dy = (hold.y - p.y()) * box.height();
        const double distance = std::sqrt(dx * dx + dy * dy);
        // A large marker has 1.35 × 12 = 16.2 as its own reach: at scale 1 the 22 win, at scale 2
        // the 16.2 win over 11.
        const double reach = std::max(screenReach, holdEditingMetrics::radiusReach * holdMarkerRadius(hold.size));
        if (distance <= reach && (best < 0 || distance < bestDistance)) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<ScannedHold> scannedHoldAt(const ScannedHolds& scanned, QPointF p)
{
    const ScannedHold* best = nullptr;
    for (const ScannedHold& hold : scanned) {
        if (!polygonContains(hold.outline, p.x(), p.y())) continue;
        if (!best || hold.area < best->area) best = &hold;
    }
    if (!best) return std::nullopt;
    return *best;
}

HoldMarkerSize holdSizeForArea(double area)
{
    // The radius of a circle of the same area: 0.001 gives about 0.018, which is medium. A
    // negative area counts as 0 and gives small.
    const double radius = std::sqrt(std::max(area, 0.0) / std::numbers::pi);
    if (radius < holdEditingMetrics::smallBelow) return HoldMarkerSize::small;
    if (radius < holdEditingMetrics::mediumBelow) return HoldMarkerSize::medium;
    return HoldMarkerSize::large;
}

HoldTapEdit holdTapEdit(const QList<RoutePoint>& points, QPointF p, QSizeF box, double scale,
                        const std::optional<ScannedHolds>& scanned, HoldChoice choice, bool lasso)
{
    QList<RoutePoint> next = points;
    // The copy is still unchanged here, so the index fits both lists.
    const int hit = holdHitIndex(points, p, box, scale);
    if (hit < 0) {
        if (scanned) {
            if (const auto found = scannedHoldAt(*scanned, p)) {
                RoutePoint hold;
                hold.x = found->x;
                hold.y = found->y;
                hold.type = choice.type;
                hold.size = holdSizeForArea(found->area);
                hold.outline = found->outline;
                next.append(hold);
                return {HoldTapOutcome::adopted, std::move(next)};
            }
        }
        // Outcome none and no list: a lasso click on bare photo adds nothing, though it can still
        // adopt, re-type or remove a hold.
        if (lasso) return {};
        RoutePoint hold;
        hold.x = p.x();
        hold.y = p.y();
        hold.type = choice.type;
        hold.size = choice.size;
        next.append(hold);
        return {HoldTapOutcome::added, std::move(next)};
    }
    const RoutePoint& hold = points[hit];
    const bool outlined = hold.outline.has_value();
    // Clicking again with the same choice removes the hold. An outlined one matches by type alone,
    // whatever size is chosen.
    if (hold.type == choice.type && (outlined || hold.size == choice.size)) {
        next.removeAt(hit);
        return {HoldTapOutcome::removed, std::move(next)};
    }
    RoutePoint::Changes changes;
    changes.type = choice.type;
    // An outlined hold's size follows its area; only markers take the chosen size.
    if (!outlined) changes.size = choice.size;
    next[hit] = hold.copyWith(changes);
    return {HoldTapOutcome::retyped, std::move(next)};
}

std::optional<QList<RoutePoint>> holdLassoEdit(const QList<RoutePoint>& points, const QList<double>& stroke,
                                               HoldType type)
{
    const auto outline = closeAndSmooth(stroke, holdEditingMetrics::lassoVertices);
    // Six numbers make three vertices, the fewest that can enclose an area.
    if (!outline || outline->size() < 6) return std::nullopt;
    const qsizetype vertices = outline->size() / 2;
    double cx = 0;
    double cy = 0;
    for (qsizetype i = 0; i < vertices; ++i) {
        cx += (*outline)[2 * i];
        cy += (*outline)[2 * i + 1];
    }
    // The mean of the vertices, so the centre leans towards the side where they lie closer
    // together.
    cx /= double(vertices);
    cy /= double(vertices);
    QList<RoutePoint> next;
    next.reserve(points.size() + 1);
    for (const RoutePoint& hold : points) {
        // Only the centre decides: an outlined hold that the stroke merely cuts into stays.
        if (!polygonContains(*outline, hold.x, hold.y)) next.append(hold);
    }
    RoutePoint drawn;
    drawn.x = cx;
    drawn.y = cy;
    drawn.type = type;
    drawn.size = holdSizeForArea(polygonArea(*outline));
    drawn.photoIndex = 0;
    drawn.outline = *outline;
    next.append(drawn);
    return next;
}

bool strokeTakesPoint(const QList<double>& stroke, QPointF q)
{
    // An empty stroke has no last point to measure from and takes any first one.
    if (stroke.size() < 2) return true;
    const double dx = q.x() - stroke[stroke.size() - 2];
    const double dy = q.y() - stroke[stroke.size() - 1];
    // Compared as squares, which saves the root; the least step is about 0.0014 of the photo.
    return dx * dx + dy * dy >= holdEditingMetrics::strokeMinStepSquared;
}

void HoldUndoStack::push(QList<RoutePoint> before)
{
    lists_.append(std::move(before));
    while (lists_.size() > holdEditingMetrics::undoDepth) lists_.removeFirst();
}

std::optional<QList<RoutePoint>> HoldUndoStack::take()
{
    if (lists_.isEmpty()) return std::nullopt;
    return lists_.takeLast();
}

}  // namespace vrex
