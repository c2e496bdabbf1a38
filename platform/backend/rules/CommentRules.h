#pragma once

#include "platform/backend/rules/AccessRules.h"

namespace vrex::backend::rules {

// The rows of a route's comments (walls/{wallId}/routes/{routeId}/comments/{commentId} and
// outdoorAreas/{wallId}/problems/{routeId}/outdoorComments/{commentId}): signed-in users read them;
// a climber adds one in their own name, in the app's shape, under a route that exists, in the same
// batch as their comment stamp and at least the comment cooldown after the stamp stored before;
// nobody changes one; its author deletes it, and it goes with its wall or route as routes do.
void addCommentRules(RuleTable& table);

// A write of rateLimits/{uid} keeps the comment stamp, or sets it to the request's time (so no
// stamp is ever moved back to make room for a comment).
Condition commentStampMovesToNow();

}  // namespace vrex::backend::rules
