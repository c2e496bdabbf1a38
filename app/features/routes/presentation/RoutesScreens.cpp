#include "features/routes/presentation/RoutesScreens.h"

#include "core/router/ScreenBuilders.h"
#include "core/routes/ClimbingRoute.h"
#include "features/routes/presentation/EditRouteLoader.h"
#include "features/routes/presentation/ShortLinkResolverScreen.h"
#include "features/routes/presentation/create/CreateRouteScreen.h"
#include "features/routes/presentation/detail/RouteDetailScreen.h"
#include "features/routes/presentation/detail/RouteSendsScreen.h"
#include "features/routes/presentation/edit/EditRouteGate.h"
#include "features/routes/presentation/edit/EditRouteScreen.h"
#include "platform/router/RouteState.h"

namespace vrex {

namespace {

// The edit page for those who may edit the route; the not-available page for anyone else.
QWidget* gatedEditRouteScreen(const ClimbingRoute& route)
{
    return new EditRouteGate(route, [](const ClimbingRoute& opened) { return editRouteScreen(opened); });
}

// A route read again goes to the edit page already shown, which fills its form again by its rule.
bool updateEditRouteScreen(QWidget* shown, const ClimbingRoute& route)
{
    auto* screen = shown ? shown->findChild<EditRouteScreen*>() : nullptr;
    if (!screen) return false;
    screen->setRoute(route);
    return true;
}

QWidget* makeCreateRouteScreen(const router::RouteState& state)
{
    return createRouteScreen(state.param(QStringLiteral("wallId")), state.query(QStringLiteral("sector")));
}

// The route handed over with the navigation is used only when it is the route of the path;
// otherwise the page reads it first.
QWidget* makeEditRouteScreen(const router::RouteState& state)
{
    const QString wallId = state.param(QStringLiteral("wallId"));
    const QString routeId = state.param(QStringLiteral("routeId"));
    const auto* route = state.extra.as<ClimbingRoute>();
    if (route && route->id == routeId && route->wallId == wallId) return gatedEditRouteScreen(*route);
    return new EditRouteLoader(wallId, routeId, gatedEditRouteScreen, updateEditRouteScreen);
}

QWidget* makeRouteDetailScreen(const router::RouteState& state)
{
    return new RouteDetailScreen(state.param(QStringLiteral("wallId")), state.param(QStringLiteral("routeId")));
}

QWidget* makeShortLinkResolverScreen(const router::RouteState& state)
{
    return new ShortLinkResolverScreen(state.param(QStringLiteral("slug")));
}

}  // namespace

void registerRoutesScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("CreateRouteScreen"), makeCreateRouteScreen);
    screens.registerScreen(QStringLiteral("EditRouteScreen"), makeEditRouteScreen);
    screens.registerScreen(QStringLiteral("RouteDetailScreen"), makeRouteDetailScreen);
    screens.registerScreen(QStringLiteral("ShortLinkResolverScreen"), makeShortLinkResolverScreen);
    screens.registerScreen(QStringLiteral("RouteSendsScreen"), makeRouteSendsScreen);
}

}  // namespace vrex
