#include "features/home/presentation/HomeScreens.h"

#include "core/router/ScreenBuilders.h"
#include "features/home/presentation/OnboardingScreen.h"
#include "features/home/presentation/screen/HomeScreen.h"

namespace vrex {

void registerHomeScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("HomeScreen"), makeHomeScreen);
    screens.registerScreen(QStringLiteral("OnboardingScreen"), makeOnboardingScreen);
}

}  // namespace vrex
