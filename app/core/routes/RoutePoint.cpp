/*
 * Reads holds from stored values, writes them back, and makes changed copies. listFrom and fromMap
 * share routePointRead and differ only in how they treat a missing position. Reading is lenient:
 * fractions are clamped to 0..1 and unreadable fields take defaults, so one bad field does not
 * lose the hold. copyWith keeps an outline in step with the hold's centre.
 */
#include "core/routes/RoutePoint.h"

#include "core/utils/FsParse.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vrex {

namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// A stored coordinate as a real; NaN and infinities (the texts "NaN", "Infinity" parse) are no
// position.
std::optional<double> routePointCoordinate(const Value& value)
{
    const std::optional<double> number = FsParse::doubleOrNull(value);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

double routePointUnit(double value) { return std::clamp(value, 0.0, 1.0); }

std::optional<QList<double>> routePointOutline(const Value& value)
{
    const ValueList* list = value.toList();
    if (!list) return std::nullopt;
    const auto count = static_cast<qsizetype>(list->size());
    // The list alternates x and y, so an odd count cannot be paired; the minimum of 6 entries is
    // three corners.
    if (count < RoutePoint::minOutlineEntries || count > RoutePoint::maxOutlineEntries || count % 2 != 0) {
        return std::nullopt;
    }
    QList<double> outline;
    outline.reserve(count);
    for (const Value& entry : *list) {
        double number = 0;
        // Integers are accepted beside reals, since a stored 0 or 1 may be either.
        if (const auto* integer = entry.getIf<std::int64_t>()) {
            number = static_cast<double>(*integer);
        } else if (const auto* real = entry.getIf<double>(); real && std::isfinite(*real)) {
            number = *real;
        } else {
            // One bad entry discards the whole outline: skipping it would shift every later number
            // from x to y or back.
            return std::nullopt;
        }
        outline.push_back(routePointUnit(number));
    }
    return outline;
}

int routePointPhotoIndex(const Value& value)
{
    const std::int64_t index = FsParse::integer(value, 0);
    // Clamped before narrowing, so 3000000000 becomes 2147483647 rather than a wrapped number.
    // Negative indexes pass through unchanged.
    return static_cast<int>(std::clamp<std::int64_t>(index, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

// The hold of a stored map whose coordinates are already read.
RoutePoint routePointRead(const ValueMap& map, double x, double y)
{
    RoutePoint point;
    // A stored 1.2 becomes 1, so a hold beyond the photo is kept at its edge.
    point.x = routePointUnit(x);
    point.y = routePointUnit(y);
    // Only a stored text can name a role or size; any other value is no name.
    const Value& type = map.value(QStringLiteral("type"));
    // An unknown name gives movement; a value that is not text leaves the member's default, which
    // is movement too.
    if (const auto* name = type.getIf<QString>()) point.type = holdTypeFromNameOr(*name, HoldType::movement);
    const Value& size = map.value(QStringLiteral("size"));
    if (const auto* name = size.getIf<QString>()) {
        point.size = holdMarkerSizeFromName(*name).value_or(HoldMarkerSize::medium);
    }
    point.photoIndex = routePointPhotoIndex(map.value(QStringLiteral("photoIndex")));
    point.outline = routePointOutline(map.value(QStringLiteral("outline")));
    return point;
}

}  // namespace

QList<RoutePoint> RoutePoint::listFrom(const Value& value)
{
    QList<RoutePoint> points;
    const ValueList* list = value.toList();
    if (!list) return points;
    points.reserve(static_cast<qsizetype>(list->size()));
    for (const Value& element : *list) {
        const ValueMap* map = element.toMap();
        if (!map) continue;
        const std::optional<double> x = routePointCoordinate(map->value(QStringLiteral("x")));
        const std::optional<double> y = routePointCoordinate(map->value(QStringLiteral("y")));
        // A hold without a readable position is dropped here, because a list can do without it;
        // fromMap has to return a hold and puts it at 0 instead.
        if (!x || !y) continue;
        points.push_back(routePointRead(*map, *x, *y));
    }
    return points;
}

RoutePoint RoutePoint::fromMap(const ValueMap& map)
{
    return routePointRead(map, routePointCoordinate(map.value(QStringLiteral("x"))).value_or(0.0),
                          routePointCoordinate(map.value(QStringLiteral("y"))).value_or(0.0));
}

ValueMap RoutePoint::toMap() const
{
    ValueMap map;
    map.insert(QStringLiteral("x"), x);
    map.insert(QStringLiteral("y"), y);
    map.insert(QStringLiteral("type"), holdTypeName(type));
    map.insert(QStringLiteral("size"), holdMarkerSizeName(size));
    map.insert(QStringLiteral("photoIndex"), photoIndex);
    // An outline too short to be read back is left out of the map, and the key with it.
    if (outline && outline->size() >= minOutlineEntries) {
        ValueList entries;
        entries.reserve(static_cast<std::size_t>(outline->size()));
        for (const double entry : *outline) entries.emplace_back(entry);
        map.insert(QStringLiteral("outline"), std::move(entries));
    }
    return map;
}

RoutePoint RoutePoint::copyWith(const Changes& changes) const
{
    // The copy starts with the same outline list, which is replaced below only when the position
    // differs.
    RoutePoint point = *this;
    point.x = changes.x.value_or(x);
    point.y = changes.y.value_or(y);
    point.type = changes.type.value_or(type);
    point.size = changes.size.value_or(size);
    point.photoIndex = changes.photoIndex.value_or(photoIndex);
    // Compared with this hold's own position, so passing an unchanged x and y counts as no move.
    if (outline && (point.x != x || point.y != y)) {
        const double dx = point.x - x;
        const double dy = point.y - y;
        QList<double> moved;
        moved.reserve(outline->size());
        for (qsizetype i = 0; i < outline->size(); ++i) {
            // Even indexes are x, odd ones y. Moving the hold from x 0.4 to 0.5 takes an outline x
            // of 0.25 to 0.35, while 0.95 stops at 1. Each entry is clamped by itself, so an
            // outline pushed against the edge changes shape, and moving the hold back does not
            // restore it.
            moved.push_back(routePointUnit(outline->at(i) + (i % 2 == 0 ? dx : dy)));
        }
        point.outline = std::move(moved);
    }
    return point;
}

}  // namespace vrex
