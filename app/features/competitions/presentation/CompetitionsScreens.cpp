/*
 * Ties the names of the competition pages to the functions that build them and keeps nothing
 * itself: everything goes into the ScreenBuilders the caller hands in.
 */
#include "features/competitions/presentation/CompetitionsScreens.h"

#include "core/router/ScreenBuilders.h"
#include "features/competitions/presentation/gate/CompGateScreens.h"
#include "features/competitions/presentation/live/CompLiveScreen.h"
#include "features/competitions/presentation/panel/CompPanelScreen.h"
#include "features/competitions/presentation/screens/CompOrganizerDetailScreen.h"
#include "features/competitions/presentation/watch/CompWatchScreens.h"
#include "features/competitions/presentation/wizard/CreateCompWizardScreen.h"

namespace vrex {

void registerCompetitionsScreens(ScreenBuilders& screens)
{
    // The function is handed over, not a finished screen, so nothing is built while registering.
    screens.registerScreen(QStringLiteral("CompLiveScreen"), makeCompLiveScreen);
    // The gate and watch pages register their own names, so a page added to either group needs no
    // line here.
    registerCompetitionGateScreens(screens);
    registerCompetitionWatchScreens(screens);
    screens.registerScreen(QStringLiteral("CompPanelScreen"), makeCompPanelScreen);
    screens.registerScreen(QStringLiteral("CreateCompWizardScreen"), makeCreateCompWizardScreen);
    screens.registerScreen(QStringLiteral("CompOrganizerDetailScreen"), makeCompOrganizerDetailScreen);
}

}  // namespace vrex
