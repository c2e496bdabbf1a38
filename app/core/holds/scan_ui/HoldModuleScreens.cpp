/*
 * Connects the hold-module page to the router, by registering a factory under the screen's name
 * and by pushing the page's path from a widget.
 */
#include "core/holds/scan_ui/HoldModuleScreens.h"

#include "core/holds/scan_ui/HoldModuleInfoScreen.h"
#include "core/router/ScreenBuilders.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"

namespace vrex {

namespace {

QWidget* holdModuleScreensMakeInfo(const router::RouteState&)
{
    return new HoldModuleInfoScreen;
}

}  // namespace

QCoro::Task<> openHoldModuleInfo(QWidget* context)
{
    // A null widget is treated like one outside a router.
    router::Router* router = context ? router::Router::maybeOf(context) : nullptr;
    if (!router) co_return;
    co_await router->push(QString::fromLatin1(holdModuleRoutes::infoPath));
}

void registerHoldModuleScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QString::fromLatin1(holdModuleRoutes::infoScreen), holdModuleScreensMakeInfo);
}

}  // namespace vrex
