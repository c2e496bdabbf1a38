#include "features/home/presentation/HomeScreens.h"

#include "core/router/ScreenBuilders.h"
#include "features/home/presentation/OnboardingScreen.h"
#include "features/home/presentation/shell/MainShell.h"

namespace vrex {

void registerHomeScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("OnboardingScreen"), makeOnboardingScreen);
    screens.registerShell([](const router::RouteState&, router::NavigationShell* tabs) -> QWidget* { return new MainShell(tabs); });
}

}  // namespace vrex
