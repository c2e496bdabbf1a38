/*
 * Watches the signed-in user and the administrator mode and shows either the editor or the
 * not-available page accordingly.
 */
#include "features/routes/presentation/edit/EditRouteGate.h"

#include "core/account/AccountProviders.h"
#include "core/providers/AdminProviders.h"
#include "features/routes/domain/EditRouteAccess.h"
#include "platform/providers/WidgetRef.h"

namespace vrex {

EditRouteGate::EditRouteGate(ClimbingRoute route, EditorBuilder editor, QWidget* parent)
    : EditLoaderPage(parent), route_(std::move(route)), editor_(std::move(editor))
{
    setObjectName(QStringLiteral("EditRouteGate"));
    // Both watched values feed the same access check, so a change of either one decides again.
    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const std::optional<AppUser> user = ref.watch(currentUserProvider);
        const bool adminMode = ref.watch(adminModeEffectiveProvider);
        const std::optional<QString> uid = user ? std::optional<QString>(user->uid) : std::nullopt;
        follow(EditRouteAccess::of(route_, uid, adminMode, route_.hidden).mayOpen);
    });
}

void EditRouteGate::follow(bool mayOpen)
{
    if (!mayOpen) {
        showNotAvailable();
        return;
    }
    // An editor already showing is left alone, so a further permitted result does not discard its
    // unsaved edits.
    if (showing() != Showing::Editor) showEditor(editor_(route_));
}

}  // namespace vrex
