#include "features/home/presentation/HomeScreens.h"

#include "core/router/ScreenBuilders.h"
#include "features/home/presentation/OnboardingScreen.h"

namespace vrex {

void registerHomeScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("OnboardingScreen"), makeOnboardingScreen);
}

}  // namespace vrex
