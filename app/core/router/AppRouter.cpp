/*
 * Assembles the application's router from provider values and the router session, and ties it to
 * the navigation hook and screen tracking. Session notifications and role changes both reach the
 * router through the session, its refresh listenable. What is registered outside the router is
 * undone when the provider is disposed.
 */
#include "core/router/AppRouter.h"

#include "core/router/AppRoutes.h"
#include "core/router/CompPanelGuard.h"
#include "core/router/RouterHooks.h"
#include "core/router/RouterSession.h"
#include "core/router/ScreenBuilders.h"
#include "core/router/ScreenTracking.h"
#include "core/account/AccountProviders.h"

namespace vrex {

namespace {

constexpr int kRedirectLimit = 5;

// A start location such as "/walls/3" is kept; an empty one or "/" becomes "/home".
QString initialLocation()
{
    const QString platform = RouterHooks::platformStartLocation();
    if (!platform.isEmpty() && platform != QLatin1String("/")) return platform;
    return QStringLiteral("/home");
}

}  // namespace

std::shared_ptr<router::Router> makeAppRouter(providers::Ref& ref)
{
    const std::shared_ptr<RouterSession> session = ref.watch(routerSessionProvider);

    // Every change of the role runs the redirect again.
    const std::weak_ptr<RouterSession> weakSession = session;
    ref.listen(currentRoleProvider, [weakSession](const auto&, const auto&) {
        if (auto s = weakSession.lock()) s->notifyListeners();
    });
    // Added before the router is built, so its first redirect already passes the guard.
    session->addGuard(compPanelGuard(ref));

    router::RouterConfig config;
    config.routes = appRoutes(*ref.watch(screenBuildersProvider));
    config.initialLocation = initialLocation();
    config.navigatorKey = &rootNavigatorKey;
    config.observers = RouterHooks::rootObservers();
    // The router keeps the session alive for as long as it asks it.
    config.redirect = [session](const router::RouteState& state) { return session->redirect(state); };
    config.refreshListenable = session.get();
    config.errorBuilder = routeErrorPage;
    config.redirectLimit = kRedirectLimit;
    auto router = std::make_shared<router::Router>(std::move(config));

    // Weak, because the router holds its own listener: a shared pointer there would form a cycle
    // and keep the router alive.
    const std::weak_ptr<router::Router> weakRouter = router;
    const quint64 hookToken = RouterHooks::setGoHomeHook([weakRouter] {
        if (auto r = weakRouter.lock()) r->go(QStringLiteral("/home"));
    });

    // Screen tracking: the location the user sees, after every change (and the first one).
    auto tracking = std::make_shared<ListenerHandle>(router->addListener([weakRouter] {
        if (auto r = weakRouter.lock()) ScreenTracking::report(r->location());
    }));
    // The listener hears only later changes, so the starting location is reported by hand.
    ScreenTracking::report(router->location());

    ref.onDispose([hookToken, tracking] {
        RouterHooks::clearGoHomeHook(hookToken);
        tracking->remove();
    });
    return router;
}

}  // namespace vrex
