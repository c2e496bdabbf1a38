#include "features/invites/presentation/InvitesScreens.h"

#include "features/invites/presentation/MeetupsScreen.h"

namespace vrex {

void registerInvitesScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("MeetupsScreen"), makeMeetupsScreen);
}

}  // namespace vrex
