#pragma once

namespace vrex {

class ScreenBuilders;

// Registers the walls feature's pages: "WallsScreen", "CreateWallScreen", "EditWallScreen" and
// "WallInfoScreen".
void registerWallsScreens(ScreenBuilders& screens);

}  // namespace vrex
