/*
 * Enters makeCompWatchScreen, the builder of a competition's watch page, in the given screen
 * registry under the name "CompWatchScreen".
 */
#include "features/competitions/presentation/watch/CompWatchScreens.h"

#include "core/router/ScreenBuilders.h"
#include "features/competitions/presentation/watch/CompWatchScreen.h"

namespace vrex {

void registerCompetitionWatchScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("CompWatchScreen"), makeCompWatchScreen);
}

}  // namespace vrex
