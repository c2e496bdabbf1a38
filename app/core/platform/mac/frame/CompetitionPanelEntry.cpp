#include "core/platform/mac/frame/CompetitionPanelEntry.h"

#include "core/competitions/CompetitionsProviders.h"
#include "core/competitions/widgets/OrganizerAccessSheet.h"
#include "core/router/AppRouter.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/NavigatorKey.h"
#include "platform/router/Router.h"

namespace vrex {

QCoro::Task<> openCompetitionPanel(QWidget* context)
{
    if (!context || !providers::findContainer(context)) co_return;
    // The session's router: the side bar that asks sits beside the routed pages, not inside them.
    const std::weak_ptr<router::Router> weakRouter = providers::read(context, routerProvider);
    const bool may = co_await mayOpenCompPanel(context);
    if (may) {
        if (const std::shared_ptr<router::Router> router = weakRouter.lock()) router->push(QStringLiteral("/comp-panel"));
        co_return;
    }
    QWidget* root = router::rootNavigatorKey.currentContext();
    if (!root) co_return;
    co_await showOrganizerAccessSheet(root);
}

}  // namespace vrex
