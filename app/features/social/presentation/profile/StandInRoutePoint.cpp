/*
 * Reads a stored route hold into a RoutePoint, tolerating bad data: each field is parsed on its
 * own and falls back without failing the whole record. Coordinates end up within 0..1, and an
 * outline is either complete and valid or absent.
 */
#include "features/social/presentation/profile/StandInRoutePoint.h"

#include "core/utils/FsParse.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// Counts of numbers, not points: two numbers make a point, so an outline has 3 to 120 points.
constexpr int routePointOutlineMin = 6;
constexpr int routePointOutlineMax = 240;

// A coordinate: a finite real clamped to 0..1, else 0.
double routePointFraction(const firestore::Value& value)
{
    const auto number = FsParse::doubleOrNull(value);
    // The finite check must come before the clamp, because std::clamp passes NaN through. Infinity
    // also becomes 0, not 1, while a finite 1.3 becomes 1.
    if (!number || !std::isfinite(*number)) return 0;
    return std::clamp(*number, 0.0, 1.0);
}

HoldMarkerSize routePointSizeFromName(const QString& name)
{
    if (name == QLatin1String("small")) return HoldMarkerSize::small;
    if (name == QLatin1String("large")) return HoldMarkerSize::large;
    return HoldMarkerSize::medium;
}

std::optional<QList<double>> routePointOutline(const firestore::Value& value)
{
    const firestore::ValueList* list = value.toList();
    if (!list) return std::nullopt;
    const auto count = static_cast<int>(list->size());
    // An odd count would leave an x without its y: 8 numbers are accepted as four points, 7 are
    // refused.
    if (count < routePointOutlineMin || count > routePointOutlineMax || count % 2 != 0) return std::nullopt;
    QList<double> outline;
    outline.reserve(count);
    for (const firestore::Value& entry : *list) {
        // One bad entry discards the whole outline. Skipping it would shift the rest, so that each
        // later y would be read as an x.
        if (!entry.isNumber()) return std::nullopt;
        const auto number = FsParse::doubleOrNull(entry);
        if (!number || !std::isfinite(*number)) return std::nullopt;
        outline.append(std::clamp(*number, 0.0, 1.0));
    }
    return outline;
}

}  // namespace

RoutePoint RoutePoint::fromMap(const firestore::ValueMap& map)
{
    RoutePoint point;
    point.x = routePointFraction(map.value(QStringLiteral("x")));
    point.y = routePointFraction(map.value(QStringLiteral("y")));
    point.type = holdTypeFromNameOr(FsParse::string(map.value(QStringLiteral("type"))));
    point.size = routePointSizeFromName(FsParse::string(map.value(QStringLiteral("size"))));
    point.photoIndex = static_cast<int>(FsParse::integer(map.value(QStringLiteral("photoIndex"))));
    point.outline = routePointOutline(map.value(QStringLiteral("outline")));
    return point;
}

}  // namespace vrex
