#pragma once

#include "platform/firestore/Value.h"

#include <QPointF>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

namespace vrex {

// A straight line across the template photo bounding a zone, in photo fractions. A horizontal line
// has y = left + (right - left) * x (its heights at the left and right edges) and its zone above
// it; a vertical one has x = left + (right - left) * y (its places at the top and bottom edges) and
// its zone on the right when toRight, else on the left.
struct ZoneLine {
    double left = 0;
    double right = 0;
    bool vertical = false;
    bool toRight = true;

    struct Changes {
        std::optional<double> left;
        std::optional<double> right;
        std::optional<bool> toRight;
    };

    // The horizontal line at height y across the whole photo.
    static ZoneLine horizontal(double y);

    // A stored zone-line map; anything unreadable gives the fallback. Never throws.
    static ZoneLine fromMap(const firestore::Value& value, const ZoneLine& fallback);
    // Keys "l", "r" (4 decimals), then "v" for a vertical line and "z" = -1 for a left-side zone.
    firestore::ValueMap toMap() const;
    // `vertical` is always kept.
    ZoneLine copyWith(const Changes& changes) const;

    // The line's y at photo x (horizontal) or its x at photo y (vertical).
    double at(double t) const { return left + (right - left) * t; }

    // On the zone side (or on the line).
    bool isAbove(double x, double y) const;
    // On the other side (or on the line): a point on the line is both above and below.
    bool isBelow(double x, double y) const;
    // Signed distance along the photo axis: y - line y (horizontal), x - line x (vertical).
    double side(double x, double y) const;
    // The part of the unit photo on the zone side, as four corners.
    std::array<QPointF, 4> zonePolygon() const;

    friend bool operator==(const ZoneLine&, const ZoneLine&) = default;
};

std::size_t qHash(const ZoneLine& line, std::size_t seed = 0) noexcept;

}  // namespace vrex

template <>
struct std::hash<vrex::ZoneLine> {
    std::size_t operator()(const vrex::ZoneLine& line) const noexcept { return vrex::qHash(line); }
};
