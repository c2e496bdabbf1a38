/*
 * Writes a picked start point through the route repository and tells the outcome in a note. The
 * widget is used only before the write is awaited; after it the code works with local strings and
 * a flag, so the widget may be gone by then.
 */
#include "features/routes/presentation/detail/RouteMapSave.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/routes/RouteProviders.h"
#include "core/widgets/VrexNote.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QWidget>

namespace vrex {

QCoro::Task<> saveRouteMapPlace(QWidget* context, ClimbingRoute shown, double x, double y)
{
    const auto l = l10nOf(context);
    const QString saved = l->routeMapSaved();
    const QString failed = l->routeMapSaveFailed();
    bool done = false;
    try {
        const std::shared_ptr<RouteRepository> routes = providers::read(context, routeRepositoryProvider);
        const std::optional<AppUser> user = providers::read(context, currentUserProvider);
        // Signed out there is no editor, and the write is still tried.
        const std::optional<QString> editor = user ? std::optional<QString>(user->uid) : std::nullopt;
        // The copy has to be made before shown is moved into the update, which takes both the new
        // route and the one it was based on.
        ClimbingRoute placed = shown.copyWith({.mapX = x, .mapY = y});
        co_await routes->update(std::move(placed), std::move(shown), editor);
        done = true;
    } catch (...) {
        done = false;
    }
    router::showNote(done ? vrexNote(saved) : vrexNote(failed, {.error = true}));
}

}  // namespace vrex
