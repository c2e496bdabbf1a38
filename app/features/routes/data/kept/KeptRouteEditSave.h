#pragma once

// The edit form's save as a kept job of the upload queue ("route-edit"), as a creation is
// (KeptRouteCreate.h): its new photos are copied into an owner-only folder among the editor's kept
// files, then the job is recorded with the names of its uploads and the ends of its crop backups
// fixed, so a run again (a retry, or the editor's next session after a kill) neither uploads a
// photo twice nor names it twice. The host (the edit page) validates the form, builds the updated
// record, calls startKeptRouteEdit and closes once it returns.
#include "core/routes/ClimbingRoute.h"
#include "core/routes/PhotoBackupDraft.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace vrex::providers {
class ProviderContainer;
}

namespace vrex {

// The kind of the kept job.
inline constexpr char kRouteEditUploadKind[] = "route-edit";

// Makes the upload queue able to run and resume route edits (registerRouteUploads calls it).
void registerRouteEditUploads();

// Hands the save to the editor's upload queue in `session`: `updated` the edited record, `base` the
// route as the page opened it, `editorUid` the signed-in editor, `newPhotoPaths` the picked photos
// in order (they may go once this returns) and `backups` the crop backups (those whose cropped file
// is not among the new photos are dropped). Labelled "Route “{name}”", with the meta kind, wallId
// and name. Finished once the job is recorded (it runs on); throws, keeping nothing, when it could
// not be. A run that fails is reported (reason "upload_failed", context "route.save
// {wallId}/{routeId}") before the queue retries it; once saved, the wall's route list is read again.
QCoro::Task<> startKeptRouteEdit(std::shared_ptr<providers::ProviderContainer> session, ClimbingRoute updated,
                                 ClimbingRoute base, QString editorUid, QStringList newPhotoPaths,
                                 std::vector<PhotoBackupDraft> backups);

}  // namespace vrex
