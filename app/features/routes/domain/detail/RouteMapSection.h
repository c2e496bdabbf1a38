#pragma once

// Which card of the route page's map section shows: none while the wall is not loaded or when
// neither the route nor its wall has a plan; the card that asks for the start on the plan while the
// route has no place on it (for everybody, authors or not); else the card that shows its place.
#include "core/routes/ClimbingRoute.h"
#include "core/routes/RouteMapPosition.h"

#include <QString>

#include <optional>

namespace vrex {

struct RouteMapSection {
    enum class Kind { none, markStart, showPlace };

    Kind kind = Kind::none;
    // The route's own plan, else its wall's.
    QString planUrl;
    // Where the route starts, for showPlace.
    RouteMapPosition position;

    bool operator==(const RouteMapSection&) const = default;
};

// `wallLoaded`: the wall's read has answered (with a wall or with none); `wallPlan`: its plan then.
RouteMapSection routeMapSectionFor(const ClimbingRoute& route, bool wallLoaded, const std::optional<QString>& wallPlan);

}  // namespace vrex
