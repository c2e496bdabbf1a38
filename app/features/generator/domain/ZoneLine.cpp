/*
 * Reads, writes and measures the straight lines that bound zones on a template photo. Stored maps
 * are clamped and completed on reading, and the writer leaves out what the reader assumes by
 * default. The geometric tests all rest on at(), which gives the line's position at a point's
 * other coordinate; y grows downwards, so above means a smaller y.
 */
#include "features/generator/domain/ZoneLine.h"

#include "features/generator/domain/TemplateValues.h"
#include "core/utils/FsParse.h"

#include <QHashFunctions>

#include <algorithm>

namespace vrex {

ZoneLine ZoneLine::horizontal(double y)
{
    return ZoneLine{y, y, false, true};
}

ZoneLine ZoneLine::fromMap(const firestore::Value& value, const ZoneLine& fallback)
{
    const firestore::ValueMap* map = value.toMap();
    if (!map) return fallback;
    const std::optional<double> l = templateNumber(map->value(QStringLiteral("l")));
    const std::optional<double> r = templateNumber(map->value(QStringLiteral("r")));
    // One readable end is not enough: the stored end is never mixed with an end of the fallback.
    if (!l || !r) return fallback;
    ZoneLine line;
    line.left = std::clamp(*l, 0.0, 1.0);
    line.right = std::clamp(*r, 0.0, 1.0);
    // Only the boolean itself marks a vertical line; a text "true" does not.
    const bool* v = map->value(QStringLiteral("v")).getIf<bool>();
    line.vertical = v && *v;
    const std::optional<std::int64_t> z = FsParse::intOrNull(map->value(QStringLiteral("z")));
    // Only a negative number puts the zone on the left; a missing, unreadable, zero or positive
    // one leaves it on the right.
    line.toRight = !(z && *z < 0);
    return line;
}

firestore::ValueMap ZoneLine::toMap() const
{
    firestore::ValueMap map;
    map.insert(QStringLiteral("l"), templateRounded(left, 4));
    map.insert(QStringLiteral("r"), templateRounded(right, 4));
    // The side matters only for a vertical line, so a horizontal one does not store it and reads
    // back with toRight true.
    if (vertical) {
        map.insert(QStringLiteral("v"), true);
        if (!toRight) map.insert(QStringLiteral("z"), -1);
    }
    return map;
}

ZoneLine ZoneLine::copyWith(const Changes& changes) const
{
    return ZoneLine{changes.left.value_or(left), changes.right.value_or(right), vertical,
                    changes.toRight.value_or(toRight)};
}

bool ZoneLine::isAbove(double x, double y) const
{
    // With left 0.2 and right 0.4, the line is at 0.3 for x 0.5, so a point at y 0.25 is in the
    // zone.
    if (!vertical) return y <= at(x);
    return toRight ? x >= at(y) : x <= at(y);
}

bool ZoneLine::isBelow(double x, double y) const
{
    if (!vertical) return y >= at(x);
    return toRight ? x <= at(y) : x >= at(y);
}

double ZoneLine::side(double x, double y) const
{
    // The sign ignores toRight: positive means below or right of the line, whichever side the zone
    // is on.
    return vertical ? x - at(y) : y - at(x);
}

std::array<QPointF, 4> ZoneLine::zonePolygon() const
{
    // The corners run round the outline in order, so they can be joined as a polygon without
    // crossing edges.
    if (!vertical) return {QPointF(0, 0), QPointF(1, 0), QPointF(1, right), QPointF(0, left)};
    if (toRight) return {QPointF(left, 0), QPointF(1, 0), QPointF(1, 1), QPointF(right, 1)};
    return {QPointF(0, 0), QPointF(left, 0), QPointF(right, 1), QPointF(0, 1)};
}

std::size_t qHash(const ZoneLine& line, std::size_t seed) noexcept
{
    // Adding 0.0 turns -0.0 into 0.0, so lines that compare equal hash alike.
    return qHashMulti(seed, line.left + 0.0, line.right + 0.0, line.vertical, line.toRight);
}

}  // namespace vrex
