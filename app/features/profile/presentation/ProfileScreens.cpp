#include "features/profile/presentation/ProfileScreens.h"

#include "features/profile/presentation/NotificationSettingsScreen.h"
#include "features/profile/presentation/edit/EditProfileScreen.h"
#include "features/profile/presentation/NotificationsScreen.h"

namespace vrex {

void registerProfileScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("EditProfileScreen"), makeEditProfileScreen);
    screens.registerScreen(QStringLiteral("NotificationsScreen"), makeNotificationsScreen);
    screens.registerScreen(QStringLiteral("NotificationSettingsScreen"), makeNotificationSettingsScreen);
}

}  // namespace vrex
