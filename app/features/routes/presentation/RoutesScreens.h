#pragma once

namespace vrex {

class ScreenBuilders;

// Registers the routes feature's pages: "CreateRouteScreen" (the new-route form of a wall, with
// the sector to preselect) and "EditRouteScreen" (the route of the path loaded for its
// editor; the editor itself is still the placeholder page).
void registerRoutesScreens(ScreenBuilders& screens);

}  // namespace vrex
