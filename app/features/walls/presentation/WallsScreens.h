#pragma once

namespace vrex {

class ScreenBuilders;

// Registers the walls feature's pages: "WallsScreen", "CreateWallScreen", "EditWallScreen",
// "WallDetailScreen", "WallInfoScreen", "WallClimbersScreen" and "WallLeaderboardScreen".
void registerWallsScreens(ScreenBuilders& screens);

}  // namespace vrex
