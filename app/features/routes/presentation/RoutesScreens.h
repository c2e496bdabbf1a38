#pragma once

namespace vrex {

class ScreenBuilders;

// Registers the routes feature's pages: "CreateRouteScreen" (the new-route form of a wall, with
// the sector to preselect), "EditRouteScreen" (the route of the path loaded for its editor),
// "RouteDetailScreen" (a route's page, paging through the list it was opened from) and
// "ShortLinkResolverScreen" (a route's short link).
void registerRoutesScreens(ScreenBuilders& screens);

}  // namespace vrex
