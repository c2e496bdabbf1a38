#include "core/platform/mac/frame/CompetitionPanelEntry.h"

#include "core/competitions/CompetitionsProviders.h"
#include "core/competitions/widgets/OrganizerAccessSheet.h"
#include "core/router/AppRouter.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/NavigatorKey.h"
#include "platform/router/Router.h"

#include <QPointer>
#include <QScopeGuard>

namespace vrex {

namespace {

// The page the organiser access sheet is open on, while it is: a second tap (one that was on its
// way meanwhile, or one beside the sheet) opens no second sheet. Gone with its session, it holds
// nothing back.
QPointer<QWidget>& organizerSheetOpenOn()
{
    static QPointer<QWidget> page;
    return page;
}

}  // namespace

QCoro::Task<> openCompetitionPanel(QWidget* context)
{
    if (!context || !providers::findContainer(context)) co_return;
    // The session's router: the side bar that asks sits beside the routed pages, not inside them.
    const std::weak_ptr<router::Router> weakRouter = providers::read(context, routerProvider);
    const bool may = co_await mayOpenCompPanel(context);
    if (may) {
        const std::shared_ptr<router::Router> router = weakRouter.lock();
        // Two taps that both waited for the answer open the panel once.
        if (router && router->location() != QLatin1String("/comp-panel")) router->push(QStringLiteral("/comp-panel"));
        co_return;
    }
    QWidget* root = router::rootNavigatorKey.currentContext();
    QPointer<QWidget>& openOn = organizerSheetOpenOn();
    if (!root || openOn) co_return;
    openOn = root;
    const auto sheetClosed = qScopeGuard([&openOn] { openOn = nullptr; });
    co_await showOrganizerAccessSheet(root);
}

}  // namespace vrex
