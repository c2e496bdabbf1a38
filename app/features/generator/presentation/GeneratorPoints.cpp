/*
 * Translates generated holds into route holds, one at a time or for a whole result. A result with
 * a failure yields an empty list, whatever points it carries.
 */
#include "features/generator/presentation/GeneratorPoints.h"

#include "core/holds/geometry/OutlineGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex {

HoldType holdTypeOf(GenRole role)
{
    switch (role) {
    case GenRole::start:
        return HoldType::start;
    case GenRole::move:
        return HoldType::movement;
    case GenRole::zone:
        return HoldType::zone;
    case GenRole::top:
        return HoldType::top;
    case GenRole::foot:
    case GenRole::dynoFoot:
        return HoldType::feet;
    }
    // Reached just for a value outside the listed roles. The switch has no default, so a compiler
    // can warn when a new role is left out.
    return HoldType::movement;
}

namespace {

HoldMarkerSize generatedMarkerSizeOf(const GenPoint& point)
{
    if (point.outline) {
        // Solves area = pi * r * r for r: an area of 0.0005 gives about 0.0126, which is medium.
        const double r = std::sqrt(polygonArea(*point.outline) / std::numbers::pi);
        // A radius that is no number (a degenerate outline) falls through to large.
        if (r < 0.012) return HoldMarkerSize::small;
        if (r < 0.028) return HoldMarkerSize::medium;
        return HoldMarkerSize::large;
    }
    // Sizes out of range go to the nearest end: -1 becomes small, 5 becomes large.
    switch (std::clamp(point.size, 0, 2)) {
    case 0:
        return HoldMarkerSize::small;
    case 1:
        return HoldMarkerSize::medium;
    default:
        return HoldMarkerSize::large;
    }
}

}  // namespace

RoutePoint routePointOf(const GenPoint& point)
{
    RoutePoint out;
    out.x = point.x;
    out.y = point.y;
    out.photoIndex = 0;
    out.outline = point.outline;
    out.type = holdTypeOf(point.role);
    out.size = generatedMarkerSizeOf(point);
    return out;
}

QList<RoutePoint> routePointsOf(const GeneratedRoute& route)
{
    QList<RoutePoint> out;
    if (route.failure) return out;
    out.reserve(route.points.size());
    for (const GenPoint& point : route.points) out.append(routePointOf(point));
    return out;
}

}  // namespace vrex
