#pragma once

// What the created-routes tab of a public profile does with the route documents it is given: which
// it lists and the order it publishes. No widgets here.
#include "core/router/StandInProviders.h"
#include "core/routes/RouteOrder.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/Value.h"

#include <vector>

namespace vrex {

class ContentShield;

// The documents the tab lists, in their order: not `hidden` (exactly true), a `wallId` the scope
// allows, and a route the shield does not hide (its creator, a co-author or its path).
std::vector<firestore::DocumentSnapshot> filterCreatedRoutes(const std::vector<firestore::DocumentSnapshot>& routes,
                                                             ClimbScope scope, const ContentShield& shield);

// (route id, wall id) of each document, the wall id empty when missing.
std::vector<RouteOrderEntry> createdRouteOrder(const std::vector<firestore::DocumentSnapshot>& routes);

}  // namespace vrex
