/*
 * Enters the three account pages in the screen table, each as a text key with the function that
 * makes it, so registering builds no page; a lookup needs exactly the same key.
 */
#include "features/accounts/presentation/AccountScreens.h"

#include "core/router/ScreenBuilders.h"
#include "features/accounts/presentation/LoginScreen.h"
#include "features/accounts/presentation/TrustDisclaimerScreen.h"
#include "features/accounts/presentation/WelcomeGuideScreen.h"

namespace vrex {

void registerAccountScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("LoginScreen"), makeLoginScreen);
    screens.registerScreen(QStringLiteral("TrustDisclaimerScreen"), makeTrustDisclaimerScreen);
    screens.registerScreen(QStringLiteral("WelcomeGuideScreen"), makeWelcomeGuideScreen);
}

}  // namespace vrex
