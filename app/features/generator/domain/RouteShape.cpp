/*
 * Converts route shapes to and from their stored names through one table indexed by the enum
 * value.
 */
#include "features/generator/domain/RouteShape.h"

#include <array>

namespace vrex {

namespace {

// The order must match the enum, since both directions cast between index and value; a swapped
// entry would rename stored shapes.
constexpr std::array<const char*, 8> routeShapeNames{
    "direct", "diagonalLeft", "diagonalRight", "arc", "reverseArc", "zigzag", "random", "custom",
};

}  // namespace

QString routeShapeName(RouteShape shape)
{
    return QString::fromLatin1(routeShapeNames[static_cast<std::size_t>(shape)]);
}

std::optional<RouteShape> routeShapeFromName(QStringView name)
{
    for (std::size_t i = 0; i < routeShapeNames.size(); ++i) {
        if (name == QLatin1String(routeShapeNames[i])) return static_cast<RouteShape>(i);
    }
    return std::nullopt;
}

QString routeShapeText(RouteShape shape)
{
    return QStringLiteral("RouteShape.") + routeShapeName(shape);
}

}  // namespace vrex
