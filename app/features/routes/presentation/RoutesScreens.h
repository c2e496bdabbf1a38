#pragma once

namespace vrex {

class ScreenBuilders;

// Registers the routes feature's pages: "CreateRouteScreen" (the new-route form of a wall, with
// the sector to preselect), "EditRouteScreen" (the editor of the route of the path, loaded when it
// was not handed over), "RouteDetailScreen" (a route's page, paging through the list it was opened
// from), "ShortLinkResolverScreen" (a short link's page) and "RouteSendsScreen" (the sends of the
// route of the path).
void registerRoutesScreens(ScreenBuilders& screens);

}  // namespace vrex
