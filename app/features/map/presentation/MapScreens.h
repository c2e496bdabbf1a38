#pragma once

namespace vrex {

class ScreenBuilders;

// Registers the map feature's pages: "WallsMapScreen".
void registerMapScreens(ScreenBuilders& screens);

}  // namespace vrex
