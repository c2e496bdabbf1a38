/*
 * Binds each profile page's screen name to the factory function that builds it, so the router can
 * make the page by name; a name must match the route table's spelling exactly, since the link is a
 * plain string.
 */
#include "features/profile/presentation/ProfileScreens.h"

#include "features/profile/presentation/NotificationSettingsScreen.h"
#include "features/profile/presentation/edit/EditProfileScreen.h"
#include "features/profile/presentation/NotificationsScreen.h"
#include "features/profile/presentation/ProfileScreen.h"

namespace vrex {

void registerProfileScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("EditProfileScreen"), makeEditProfileScreen);
    screens.registerScreen(QStringLiteral("NotificationsScreen"), makeNotificationsScreen);
    screens.registerScreen(QStringLiteral("NotificationSettingsScreen"), makeNotificationSettingsScreen);
    screens.registerScreen(QStringLiteral("ProfileScreen"), makeProfileScreen);
}

}  // namespace vrex
