#pragma once

#include "platform/backend/rules/AccessRules.h"

namespace vrex::backend::rules {

// The rows of routes and outdoor problems (walls/{wallId}/routes/{routeId},
// outdoorAreas/{areaId}/problems/{routeId}) and of co-authorship refusals (coAuthorBlocks):
// a route is created by its author with the wall's routeCount, the author's daily routesCount and
// the route stamp in the same batch; its author and co-authors edit it; anybody signed in may
// publish a hidden route, place one that has no place on the plan, and set the grade of a "?" route
// or correct it within 3 days of that first grading; the grade's votes (gradeByVotes, authorGrade,
// gradeVotes/{routeId}) are the backend's alone; only its author deletes it, lowering routeCount in
// the same batch.
void addRouteRules(RuleTable& table);

// The route fields of userCounters/{uid}: routesCount rises by one only with a new route of the
// user in the same batch (to at most 30 in the window), or returns to 0 with routesDayStart the
// request's time once the 24-hour window has passed (or when the document has no window yet).
bool routeCounterCreateAccepted(const Request& request);
bool routeCounterUpdateAccepted(const Request& request);
// The stored routesCount is 0 or absent: the counter document may go without resetting a window.
bool routeCounterAtZero(const Request& request);

}  // namespace vrex::backend::rules
