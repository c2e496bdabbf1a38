#pragma once

// Which of the route documents it is given the created-routes tab of a public profile lists. No
// widgets here.
#include "core/walls/ClimbScope.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/Value.h"

#include <vector>

namespace vrex {

class ContentShield;

// The documents the tab lists, in their order: not `hidden` (exactly true), a `wallId` the scope
// allows, and a route the shield does not hide (its creator, a co-author or its path).
std::vector<firestore::DocumentSnapshot> filterCreatedRoutes(const std::vector<firestore::DocumentSnapshot>& routes,
                                                             ClimbScope scope, const ContentShield& shield);

}  // namespace vrex
