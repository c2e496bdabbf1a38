#pragma once

// Stand-in for the route model's hold record until the route model is built: it carries the name
// and shape the route model gives it (RoutePoint with fromMap) and reads a stored hold the way that
// model does. The route model's issue replaces this file with its own RoutePoint.
#include "features/routes/domain/HoldType.h"
#include "platform/firestore/Value.h"

#include <QList>

#include <optional>

namespace vrex {

// The marker sizes of a hold, stored by name.
enum class HoldMarkerSize { small, medium, large };

// One marked hold of a route: its centre as fractions 0..1 of the photo, its role, its marker size,
// the index of its photo, and optionally its outline (x0, y0, x1, y1, ... in 0..1).
struct RoutePoint {
    double x = 0;
    double y = 0;
    HoldType type = HoldType::movement;
    HoldMarkerSize size = HoldMarkerSize::medium;
    int photoIndex = 0;
    std::optional<QList<double>> outline;

    // x and y as reals (0 when unreadable) clamped to 0..1; the role and size by their stored names
    // (movement and medium otherwise); the photo index as an integer (0 when missing); the outline
    // only when it is a list of 6 to 240 numbers, an even count, each clamped to 0..1.
    static RoutePoint fromMap(const firestore::ValueMap& map);

    bool operator==(const RoutePoint&) const = default;
};

}  // namespace vrex
