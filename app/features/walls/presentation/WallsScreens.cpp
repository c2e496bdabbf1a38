/*
 * Ties the names of the walls pages to functions that build each page's widget from a route state.
 * Some of these builders are defined here and the others come from the pages' own headers.
 * Creating a wall needs nothing from the route, while editing one takes the wall handed over or
 * starts with a loader.
 */
#include "features/walls/presentation/WallsScreens.h"

#include "core/router/EditLoaders.h"
#include "core/router/ScreenBuilders.h"
#include "core/walls/WallEntity.h"
#include "features/walls/presentation/WallsScreen.h"
#include "features/walls/presentation/create/CreateWallScreen.h"
#include "features/walls/presentation/detail/WallDetailScreen.h"
#include "features/walls/presentation/edit/EditWallScreen.h"
#include "features/walls/presentation/info/WallInfoScreen.h"
#include "features/walls/presentation/people/WallClimbersScreen.h"
#include "features/walls/presentation/people/WallLeaderboardScreen.h"
#include "platform/router/RouteState.h"

namespace vrex {

namespace {

QWidget* makeCreateWallScreen(const router::RouteState&)
{
    return createWallScreen();
}

// The wall handed over with the navigation is used only when it is the wall of the path; otherwise
// the page reads it first.
QWidget* makeEditWallScreen(const router::RouteState& state)
{
    const QString wallId = state.param(QStringLiteral("wallId"));
    const auto* wall = state.extra.as<WallEntity>();
    // The pointer is tested first, as the navigation may carry no wall. With "a" in the path and
    // wall "b" handed over, the ids differ and "a" is loaded instead.
    if (wall && wall->id == wallId) return editWallScreen(*wall);
    // Both ways end in editWallScreen, so the page is the same whether or not the wall had to be
    // read.
    return new EditWallLoader(wallId, [](const WallEntity& loaded) { return editWallScreen(loaded); });
}

}  // namespace

void registerWallsScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("WallsScreen"), makeWallsScreen);
    screens.registerScreen(QStringLiteral("CreateWallScreen"), makeCreateWallScreen);
    screens.registerScreen(QStringLiteral("EditWallScreen"), makeEditWallScreen);
    screens.registerScreen(QStringLiteral("WallClimbersScreen"), makeWallClimbersScreen);
    screens.registerScreen(QStringLiteral("WallLeaderboardScreen"), makeWallLeaderboardScreen);
    screens.registerScreen(QStringLiteral("WallDetailScreen"),
                           [](const router::RouteState& state) -> QWidget* { return WallDetailScreen::fromRoute(state); });
    screens.registerScreen(QStringLiteral("WallInfoScreen"), makeWallInfoScreen);
}

}  // namespace vrex
