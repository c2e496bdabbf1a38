#pragma once

#include "core/routes/HoldMarkerSize.h"
#include "core/routes/HoldType.h"
#include "platform/firestore/Value.h"

#include <QList>

#include <optional>

namespace vrex {

// One marked hold of a route: its centre as fractions 0..1 of its photo, its role, its marker
// size, the index of its photo in the route's photo list, and optionally its outline (a flat list
// x0, y0, x1, y1, ... of fractions, closed implicitly). An immutable value; the outline list is
// shared, not copied, so a hold that keeps its outline keeps the same list.
struct RoutePoint {
    double x = 0;
    double y = 0;
    HoldType type = HoldType::movement;
    HoldMarkerSize size = HoldMarkerSize::medium;
    int photoIndex = 0;
    std::optional<QList<double>> outline;

    // Outlines are read only within these bounds (entries, both included).
    static constexpr qsizetype minOutlineEntries = 6;
    static constexpr qsizetype maxOutlineEntries = 240;

    // The holds of a stored `points` value, in stored order: elements that are not maps, and
    // entries whose x or y is not a number, are dropped.
    static QList<RoutePoint> listFrom(const firestore::Value& value);
    // One stored hold; unreadable values fall back (x, y 0; movement; medium; photo 0; no outline).
    static RoutePoint fromMap(const firestore::ValueMap& map);
    firestore::ValueMap toMap() const;

    struct Changes {
        std::optional<double> x;
        std::optional<double> y;
        std::optional<HoldType> type;
        std::optional<HoldMarkerSize> size;
        std::optional<int> photoIndex;
    };
    // The new position is taken as given; an outline moves with its hold (clamped to the photo),
    // and stays the same list when the position does not change.
    RoutePoint copyWith(const Changes& changes) const;

    bool operator==(const RoutePoint&) const = default;
};

}  // namespace vrex
