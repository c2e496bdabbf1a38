#pragma once

#include "platform/backend/rules/AccessRules.h"

namespace vrex::backend::rules {

// The rows of walls and outdoor areas and what hangs off them: their routes and comments, the
// creators' wall counter, favourites, deletion requests and the outdoor access documents.
void addWallRules(RuleTable& table);

// A write of rateLimits/{uid} keeps the wall stamp, or sets it to the request's time at least the
// wall cooldown after the stored one.
Condition wallStampRespectsCooldown();

}  // namespace vrex::backend::rules
