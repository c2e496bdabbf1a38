/*
 * Ties the screen name "WallsMapScreen" to its factory in the registry the caller passes.
 */
#include "features/map/presentation/MapScreens.h"

#include "core/router/ScreenBuilders.h"
#include "features/map/presentation/WallsMapScreen.h"

namespace vrex {

void registerMapScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("WallsMapScreen"), makeWallsMapScreen);
}

}  // namespace vrex
