/*
 * Enters the home feature's pages into the session's table of screens. Each page goes in under a
 * string name together with the function that builds it; the tab shell is entered separately.
 */
#include "features/home/presentation/HomeScreens.h"

#include "core/router/ScreenBuilders.h"
#include "features/home/presentation/OnboardingScreen.h"
#include "features/home/presentation/feed/HomeListScreens.h"
#include "features/home/presentation/screen/HomeScreen.h"
#include "features/home/presentation/shell/MainShell.h"

namespace vrex {

void registerHomeScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("HomeScreen"), makeHomeScreen);
    screens.registerScreen(QStringLiteral("OnboardingScreen"), makeOnboardingScreen);
    screens.registerScreen(QStringLiteral("HomeFavoriteRoutesScreen"), makeHomeFavoriteRoutesScreen);
    screens.registerScreen(QStringLiteral("HomeLatestRoutesScreen"), makeHomeLatestRoutesScreen);
    screens.registerScreen(QStringLiteral("HomeLatestSendsScreen"), makeHomeLatestSendsScreen);
    // The shell has no name here, and the lambda drops the route state because MainShell is built
    // from the navigation shell alone.
    screens.registerShell([](const router::RouteState&, router::NavigationShell* tabs) -> QWidget* { return new MainShell(tabs); });
}

}  // namespace vrex
