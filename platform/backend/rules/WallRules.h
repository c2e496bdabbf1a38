#pragma once

#include "platform/backend/rules/AccessRules.h"

namespace vrex::backend::rules {

// The rows of walls and outdoor areas and what hangs off them (the route documents are in
// RouteRules, their comments in CommentRules): the creators' counters, favourites, deletion
// requests and the outdoor access documents.
void addWallRules(RuleTable& table);

// A write of rateLimits/{uid} keeps the wall stamp, or sets it to the request's time at least the
// wall cooldown after the stored one.
Condition wallStampRespectsCooldown();

// A route or comment of a wall goes with the wall: deleted by an administrator, or by the wall's
// author within the wall's first 72 hours, later from a hidden wall only the author's own routes
// (a missing document always may go).
bool removedWithWall(const Request& request);

}  // namespace vrex::backend::rules
