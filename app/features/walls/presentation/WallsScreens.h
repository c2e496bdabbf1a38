#pragma once

namespace vrex {

class ScreenBuilders;

// Registers the walls feature's pages: "WallsScreen", "CreateWallScreen" and "EditWallScreen".
void registerWallsScreens(ScreenBuilders& screens);

}  // namespace vrex
