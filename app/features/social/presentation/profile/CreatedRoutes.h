#pragma once

// What the created-routes tab of a public profile does with the route documents it is given: which
// it lists, the hold markers of their thumbnails and the order it publishes. No widgets here.
#include "core/router/StandInProviders.h"
#include "core/routes/RouteOrder.h"
#include "core/routes/RoutePoint.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/Value.h"

#include <vector>

namespace vrex {

class ContentShield;

// The hold markers of a route document's `points` for its thumbnail: not a list gives none; every
// map entry is read as a hold (entries that are not maps, or cannot be read, are skipped); only the
// holds of the first photo remain.
std::vector<RoutePoint> safeThumbnailPoints(const firestore::Value& raw);

// The documents the tab lists, in their order: not `hidden` (exactly true), a `wallId` the scope
// allows, and a route the shield does not hide (its creator, a co-author or its path).
std::vector<firestore::DocumentSnapshot> filterCreatedRoutes(const std::vector<firestore::DocumentSnapshot>& routes,
                                                             ClimbScope scope, const ContentShield& shield);

// (route id, wall id) of each document, the wall id empty when missing.
std::vector<RouteOrderEntry> createdRouteOrder(const std::vector<firestore::DocumentSnapshot>& routes);

}  // namespace vrex
