#include "features/invites/presentation/InvitesScreens.h"

#include "features/invites/presentation/MeetupsScreen.h"
#include "features/invites/presentation/detail/MeetupDetailScreen.h"

namespace vrex {

void registerInvitesScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("MeetupsScreen"), makeMeetupsScreen);
    screens.registerScreen(QStringLiteral("MeetupDetailScreen"), makeMeetupDetailScreen);
}

}  // namespace vrex
