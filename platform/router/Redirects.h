#pragma once

#include "platform/router/MatchList.h"
#include "platform/router/RouteMatcher.h"

namespace vrex::router {

// Turns a requested location into the one to show: the top-level redirect runs first (also for a
// location that matches nothing), then the redirects of the matched routes, outermost first; each
// redirect starts over with the new location. A redirect to the location itself ends the chain.
// More than `limit` redirects in a row, a location that matches nothing, or a redirect that throws
// give an error list.
MatchList resolveLocation(const RouteMatcher& matcher, const Location& requested, const Extra& extra,
                          const Redirect& topLevel, int limit);

// The state a top-level redirect sees for a list: the whole location, its path as the matched
// location and the parameters of the last match.
RouteState redirectStateOf(const MatchList& list);

}  // namespace vrex::router
