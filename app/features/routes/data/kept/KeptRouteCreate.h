#pragma once

// The create form's save as a kept job of the upload queue ("route"): its photos are copied into an
// owner-only folder among the creator's kept files, then the job is recorded in the preferences
// file with the route's id fixed, before the page closes. From then on the route is created exactly
// once, in this session or, after a kill or sign-out, in the creator's next one; the copies go when
// it is done. The host (the create page) validates the form, asks the daily allowance, builds the
// record and the id (newRouteId), calls startKeptRouteCreation and closes once it returns.
#include "core/routes/ClimbingRoute.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace vrex::providers {
class ProviderContainer;
}

namespace vrex {

// The kind of the kept job.
inline constexpr char kRouteCreateUploadKind[] = "route";

// Makes the upload queue able to run and resume route creations and edits (start-up, once).
void registerRouteUploads();

// Hands the save to the creator's upload queue in `session` (the page's session, which outlives
// the page): `record` as the form built it, its creator the signed-in user; `routeId` the new
// route's id; `photoPaths` the picked photos in order, which may go once this returns. Labelled
// "Route “{name}”", with the meta kind, wallId, name, grade and photo (the first photo's kept
// copy). Finished once the job is recorded (it runs on); throws, keeping nothing, when it could
// not be. Once created, the wall's route list and the daily allowance are read again.
QCoro::Task<> startKeptRouteCreation(std::shared_ptr<providers::ProviderContainer> session, ClimbingRoute record,
                                     QString routeId, QStringList photoPaths);

}  // namespace vrex
