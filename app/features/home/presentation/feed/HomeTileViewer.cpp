/*
 * Merges the signed-in user and the administrator mode into one HomeViewer that a widget can
 * follow, and opens a route's page from the router a tile sits under.
 */
#include "features/home/presentation/feed/HomeTileViewer.h"

#include "core/account/AccountProviders.h"
#include "core/providers/AdminProviders.h"
#include "core/routes/widgets/cards/RouteCardData.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QWidget>

#include <memory>

namespace vrex {

void watchHomeViewer(QWidget* widget, std::function<void(const HomeViewer&)> onViewer)
{
    // Both watches share this one object, so a change of either value is reported together with
    // the latest known other one.
    auto viewer = std::make_shared<HomeViewer>();
    auto tell = std::make_shared<std::function<void(const HomeViewer&)>>(std::move(onViewer));
    providers::watch(widget, currentUserProvider, [viewer, tell](const std::optional<AppUser>& user) {
        const QString uid = user ? user->uid : QString();
        // Signed out counts as an empty uid; a user update that keeps the uid is not passed on.
        if (uid == viewer->uid) return;
        viewer->uid = uid;
        (*tell)(*viewer);
    });
    providers::watch(
        widget, adminModeEffectiveProvider,
        [viewer, tell](bool admin) {
            if (admin == viewer->adminMode) return;
            viewer->adminMode = admin;
            (*tell)(*viewer);
        },
        [](std::exception_ptr) {});
}

void openHomeRoute(QWidget* from, const QString& wallId, const QString& routeId)
{
    if (router::Router* router = router::Router::maybeOf(from)) router->push(routeCardLocation(wallId, routeId));
}

}  // namespace vrex
