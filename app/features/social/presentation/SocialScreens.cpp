/*
 * Pairs the names of the social pages, as the route table uses them, with the functions that make
 * those pages, and hands each pair to the given ScreenBuilders. Only the functions are passed on,
 * so registering makes no page.
 */
#include "features/social/presentation/SocialScreens.h"

#include "core/router/ScreenBuilders.h"
#include "features/social/presentation/BlockedUsersScreen.h"
#include "features/social/presentation/FollowListScreen.h"
#include "features/social/presentation/FriendJoinScreen.h"
#include "features/social/presentation/UsersScreen.h"
#include "features/social/presentation/profile/UserProfileScreen.h"

namespace vrex {

void registerSocialScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("UsersScreen"), makeUsersScreen);
    screens.registerScreen(QStringLiteral("UserProfileScreen"), makeUserProfileScreen);
    screens.registerScreen(QStringLiteral("FollowListScreen"), makeFollowListScreen);
    screens.registerScreen(QStringLiteral("BlockedUsersScreen"), makeBlockedUsersScreen);
    screens.registerScreen(QStringLiteral("FriendJoinScreen"), makeFriendJoinScreen);
}

}  // namespace vrex
