/*
 * Builds the generator's lists from a wall template. A first pass measures and classifies each
 * hold, a second copies the holds into feet, tops, hands and starts. If no hold is a top, some
 * hands may be promoted, and only then are the hand spread and top height computed, because they
 * depend on the final lists. Filtering out hard holds later works on a finished wall and
 * recomputes nothing.
 */
#include "features/generator/domain/PreparedWall.h"

#include "features/generator/domain/GenMath.h"
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/domain/WallTemplate.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// The photo radius of a medium hold's marker, the size `extra` is measured from.
constexpr double kPreparedMediumRadius = 0.016;
constexpr double kPreparedMaxExtra = 0.3;

// The value at a fraction of the way through ascending sorted values (halves away from zero); 0
// for none.
double preparedPercentile(const QList<double>& sorted, double fraction)
{
    if (sorted.isEmpty())
        return 0;
    // Picks an existing value and does not interpolate: with 11 values, 0.08 gives 10 * 0.08 =
    // 0.8, so index 1, and 0.92 gives index 9.
    const auto at = static_cast<qsizetype>(std::round(static_cast<double>(sorted.size() - 1) * fraction));
    return sorted[at];
}

// Half the straight distance in metres across a photo radius r at a hold's centre.
double preparedMetersAcross(const WallGeometry& geometry, double x, double y, double r)
{
    // Both ends are held within the photo's 0..1, so near an edge a shorter stretch is measured.
    const QPointF right = geometry.toMeters(std::clamp(x + r, 0.0, 1.0), y);
    const QPointF left = geometry.toMeters(std::clamp(x - r, 0.0, 1.0), y);
    const double dx = right.x() - left.x();
    const double dy = right.y() - left.y();
    return genmath::sqrt(dx * dx + dy * dy) / 2.0;
}

}  // namespace

PreparedWall PreparedWall::from(const WallTemplate& wallTemplate)
{
    const WallGeometry geometry(wallTemplate);
    PreparedWall wall;
    const QList<TemplateHold>& templateHolds = wallTemplate.holds();
    wall.holds.reserve(templateHolds.size());
    for (qsizetype i = 0; i < templateHolds.size(); ++i) {
        const TemplateHold& source = templateHolds[i];
        const double x = source.x;
        const double y = source.y;
        PreparedHold hold;
        hold.index = static_cast<int>(i);
        hold.x = x;
        hold.y = y;
        const QPointF meters = geometry.toMeters(x, y);
        hold.xm = meters.x();
        hold.sm = meters.y();
        hold.isFoot = wallTemplate.inFeetZone(x, y);
        // A size 1 hold without an outline is the medium size itself, so its extra stays 0.
        if (source.r != 1 || source.outline) {
            const double wanted = preparedMetersAcross(geometry, x, y, source.photoRadius());
            const double medium = preparedMetersAcross(geometry, x, y, kPreparedMediumRadius);
            // Both radii are measured at the hold's own place, so the difference is in metres
            // there: 0.10 against 0.04 gives 0.06. A hold smaller than medium gets 0, not a
            // negative extra.
            hold.extra = std::clamp(wanted - medium, 0.0, kPreparedMaxExtra);
        }
        hold.height = geometry.heightAt(y);
        hold.angle = geometry.sections()[geometry.sectionOf(y)].angleDeg;
        const bool inTop = wallTemplate.inTopZone(x, y);
        // The feet zone wins over the top zone. The start test below uses inTop, not isTop, so a
        // foot hold in the top zone is no start either.
        hold.isTop = !hold.isFoot && inTop;
        hold.isStart = wallTemplate.inStartZone(x, y) && !inTop;
        hold.grip = source.grip;
        hold.outline = source.outline;
        hold.size = source.r;
        wall.holds.append(hold);
    }

    for (const PreparedHold& hold : std::as_const(wall.holds)) {
        // Each hold lands in exactly one of feet, tops and hands; starts is an additional list
        // that can repeat a foot or a hand.
        if (hold.isFoot)
            wall.feet.append(hold);
        else if (hold.isTop)
            wall.tops.append(hold);
        else
            wall.hands.append(hold);
        if (hold.isStart)
            wall.starts.append(hold);
    }

    // Five hands are needed so that at least two remain after three are promoted. With fewer, tops
    // stays empty and topS falls back to maxS.
    if (wall.tops.isEmpty() && wall.hands.size() >= 5) {
        // The three highest hand holds stand in for a top zone; equal heights keep template order.
        QList<PreparedHold> byHeight = wall.hands;
        std::stable_sort(byHeight.begin(), byHeight.end(),
            [](const PreparedHold& a, const PreparedHold& b) { return a.sm > b.sm; });
        // Promotion only moves holds between lists: isTop stays false on them, and one from the
        // start zone remains in starts.
        wall.tops = byHeight.mid(0, 3);
        QList<PreparedHold> remaining;
        remaining.reserve(wall.hands.size() - 3);
        for (const PreparedHold& hold : std::as_const(wall.hands)) {
            const bool promoted = std::any_of(wall.tops.cbegin(), wall.tops.cend(),
                [&](const PreparedHold& top) { return top.index == hold.index; });
            if (!promoted)
                remaining.append(hold);
        }
        wall.hands = remaining;
    }

    QList<double> handX;
    handX.reserve(wall.hands.size());
    for (const PreparedHold& hold : std::as_const(wall.hands))
        handX.append(hold.xm);
    // preparedPercentile needs ascending values. Promoted holds have already left the hands, so
    // they do not widen the spread.
    std::stable_sort(handX.begin(), handX.end());
    wall.handXLow = preparedPercentile(handX, 0.08);
    wall.handXHigh = preparedPercentile(handX, 0.92);

    for (qsizetype i = 0; i < wall.holds.size(); ++i)
        wall.maxS = i == 0 ? wall.holds[i].sm : std::max(wall.maxS, wall.holds[i].sm);
    if (wall.tops.isEmpty()) {
        wall.topS = wall.maxS;
    } else {
        double sum = 0;
        for (const PreparedHold& hold : std::as_const(wall.tops))
            sum += hold.sm;
        wall.topS = sum / static_cast<double>(wall.tops.size());
    }
    wall.reach = geometry.reachMeters();
    return wall;
}

PreparedWall PreparedWall::withoutHardHolds() const
{
    const auto keep = [](const QList<PreparedHold>& list) {
        QList<PreparedHold> kept;
        kept.reserve(list.size());
        for (const PreparedHold& hold : list) {
            if (hold.grip != HoldGrip::hard)
                kept.append(hold);
        }
        return kept;
    };
    // The copy brings along feet and the numbers. Tops at 3.0 and 4.0 keep topS at 3.5 even if the
    // higher one is hard and dropped, and tops left empty are not refilled from the hands.
    PreparedWall copy = *this;
    copy.holds = keep(holds);
    copy.hands = keep(hands);
    copy.tops = keep(tops);
    copy.starts = keep(starts);
    return copy;
}

}  // namespace vrex
