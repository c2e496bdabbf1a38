/*
 * Ties the screen names to the functions that build the meetups pages, and keeps the tab's path in
 * one place.
 */
#include "features/invites/presentation/InvitesScreens.h"

#include "features/invites/presentation/MeetupsScreen.h"
#include "features/invites/presentation/detail/MeetupDetailScreen.h"
#include "features/invites/presentation/editor/MeetupEditorScreen.h"

namespace vrex {

void registerInvitesScreens(ScreenBuilders& screens)
{
    // Only the functions are handed over, so registering builds no page.
    screens.registerScreen(QStringLiteral("MeetupsScreen"), makeMeetupsScreen);
    screens.registerScreen(QStringLiteral("MeetupDetailScreen"), makeMeetupDetailScreen);
    screens.registerScreen(QStringLiteral("MeetupEditorScreen"), makeMeetupEditorScreen);
}

QString meetupsTabLocation()
{
    return QStringLiteral("/meetups");
}

}  // namespace vrex
