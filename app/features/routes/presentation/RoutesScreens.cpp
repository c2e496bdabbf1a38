#include "features/routes/presentation/RoutesScreens.h"

#include "core/router/PlaceholderScreen.h"
#include "core/router/ScreenBuilders.h"
#include "core/routes/ClimbingRoute.h"
#include "features/routes/presentation/EditRouteLoader.h"
#include "features/routes/presentation/create/CreateRouteScreen.h"
#include "platform/router/RouteState.h"

namespace vrex {

namespace {

// The route editor still to come: a placeholder page that names the route it was opened for.
QWidget* editRoutePlaceholder(const ClimbingRoute& route)
{
    return new PlaceholderScreen(QStringLiteral("EditRouteScreen"),
                                 QMap<QString, QString>{{QStringLiteral("wallId"), route.wallId},
                                                        {QStringLiteral("route"), route.id}});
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
    if (route && route->id == routeId && route->wallId == wallId) return editRoutePlaceholder(*route);
    return new EditRouteLoader(wallId, routeId, editRoutePlaceholder);
}

}  // namespace

void registerRoutesScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("CreateRouteScreen"), makeCreateRouteScreen);
    screens.registerScreen(QStringLiteral("EditRouteScreen"), makeEditRouteScreen);
}

}  // namespace vrex
