#pragma once

#include "core/routes/HoldType.h"
#include "core/routes/RoutePoint.h"
#include "features/generator/domain/GeneratedRoute.h"

#include <QList>

namespace vrex {

// The route hold a generated hold of that role becomes.
HoldType holdTypeOf(GenRole role);

// A generated hold as a route hold on the template photo (the route's only photo): the same
// position and outline, the role's type, and a marker size from the outline's area (the radius of
// a disc of that area: below 0.012 small, below 0.028 medium, else large) or, without an outline,
// from the hold's dot size.
RoutePoint routePointOf(const GenPoint& point);

// Every hold of the result, in its order; none for a failure.
QList<RoutePoint> routePointsOf(const GeneratedRoute& route);

}  // namespace vrex
