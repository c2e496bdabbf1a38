#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace vrex {

// The shape of a generated route's guide path, in this order.
enum class RouteShape : std::uint8_t {
    direct,
    diagonalLeft,
    diagonalRight,
    arc,
    reverseArc,
    zigzag,
    random,
    custom,  // the path the user drew (GeneratorOptions::customPath)
};

// The value name, as stored: "direct", "diagonalLeft", ...
QString routeShapeName(RouteShape shape);
// The shape of that value name (exact spelling), or none.
std::optional<RouteShape> routeShapeFromName(QStringView name);
// "RouteShape.direct", ...
QString routeShapeText(RouteShape shape);

}  // namespace vrex
