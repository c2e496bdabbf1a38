#pragma once

// The edit-route page's flows that end in a repository call rather than a save: publishing a hidden
// route, deleting the route and giving up a co-authorship. Each takes the page as a QPointer and
// the repository (and the container to refresh) taken when it starts, asks its questions, and after
// every wait first checks that the page still exists; a page closed meanwhile lets the call finish
// and nothing is shown or changed on it afterwards.
//
// The host (the edit page) keeps the busy flag it shares with its save and the error line under its
// save button, and hands both over as callbacks. Deleting and giving up close the page through its
// navigator with EditRouteResult::deleted.
#include "core/routes/ClimbingRoute.h"
#include "core/routes/RouteRepository.h"
#include "features/routes/domain/EditRouteForm.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace vrex::providers {
class ProviderContainer;
}

namespace vrex {

struct EditRouteFlowHost {
    QPointer<QWidget> page;
    std::shared_ptr<RouteRepository> repository;
    // The session's container, in which the wall's route list is refreshed after a write.
    std::weak_ptr<providers::ProviderContainer> container;
    // The page's busy flag, shared with its save: a flow does not start while it is on.
    std::function<bool()> saving;
    std::function<void(bool)> setSaving;
    // The error line under the save button (none clears it).
    std::function<void(const std::optional<QString>&)> setFormError;

    // The page's repository and container, with its callbacks.
    static EditRouteFlowHost of(QWidget* page, std::function<bool()> saving, std::function<void(bool)> setSaving,
                                std::function<void(const std::optional<QString>&)> setFormError);
};

// Deletes the opened route after one plain question ("Delete route?", the red "Delete" enabled at
// once). Only for the signed-in author while nothing else runs. On success the wall's route list is
// refreshed and the page closes with `deleted`; on failure the error line reads "Route not
// deleted: …" and the page stays.
QCoro::Task<void> deleteEditedRoute(EditRouteFlowHost host, ClimbingRoute opened, std::optional<QString> signedInUid);

// Gives up the signed-in user's co-authorship after two timed questions (5 s each): the first with
// the check box that also refuses being made a co-author by this creator again (`creatorName` as
// the form shows it), the second the final warning. On success the wall's route list is refreshed,
// the note "You gave up co-authorship." shows and the page closes with `deleted`; on failure the
// error line reads "Route not saved: …".
QCoro::Task<void> giveUpCoAuthorship(EditRouteFlowHost host, ClimbingRoute opened, QString creatorName,
                                     std::optional<QString> signedInUid);

// Publishes a hidden route after the question "Publish the route?": setHidden(false) with `busy`
// on meanwhile, an error note "Failed: …" when it fails. True when the route was published and the
// page is still there.
QCoro::Task<bool> publishHiddenRoute(QPointer<QWidget> page, std::shared_ptr<RouteRepository> repository,
                                     QString wallId, QString routeId, std::function<void(bool)> setBusy);

}  // namespace vrex
