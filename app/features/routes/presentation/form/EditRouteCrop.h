#pragma once

// The edit form's crop of its current photo, which never overwrites a stored photo: the crop makes
// a new local JPEG that takes the photo's place, and the uncropped photo is kept as a backup the
// save records. The host hands in the page, the current photo (a stored photo's download URL or a
// file added in this visit), the opened route's stored backups, its pending drafts, all holds and
// the photo's position. The flow starts from the uncropped photo of a backup still open on the
// app's clock (a stored backup whose cropped copy is the photo, the last one in the list; or the
// pending draft of the file), when it can be fetched (a backup that cannot be is silently dropped),
// else from the photo itself; stored photos and backups are fetched only from this backend's file
// store. It opens the crop screen with the note that the original is kept when restoring or when
// the photo is stored, crops to the chosen rectangle into a new temporary JPEG and answers what the
// host applies in one change:
//   - stored photo (storedUrlLeaves): its URL leaves the kept URLs, the new file is appended to the
//     added files, the holds of photoIndex move to the last position (later photos' down by one)
//     and the new last photo becomes current;
//   - added file: the new file replaces it in place, the holds keep their positions;
//   - either way the pending drafts become `drafts`.
// It answers none when nothing changes: the page is gone after a wait, the crop screen is left
// without a crop, or the rectangle keeps the photo as it is (the whole photo without a backup, the
// backup's rectangle when restoring; the whole photo while restoring brings the uncropped photo
// back). A failure shows "The photo could not be cropped." and answers none.
#include "core/routes/PhotoBackupDraft.h"
#include "core/routes/PhotoBackupInfo.h"
#include "core/routes/RoutePoint.h"
#include "features/routes/domain/PendingCropDrafts.h"
#include "features/routes/presentation/form/RouteCropSteps.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

struct EditCropInput {
    QPointer<QWidget> page;  // the edit page; the crop stops once it is no longer shown
    // The current photo: a stored photo's download URL (stored), else an added file's path; empty
    // when the form has no photo.
    QString photo;
    bool stored = false;
    QList<PhotoBackupInfo> storedBackups;  // the opened route's photoBackups
    PendingCropDrafts drafts;              // the form's pending drafts
    QList<RoutePoint> points;              // the holds of all photos
    int photoIndex = 0;                    // the current photo's position in the combined list
    PhotoCropOpener openCrop = openPhotoCrop;
};

struct EditCropResult {
    QString newFile;  // the cropped photo
    // The new hold list: the photo's holds moved into the cropped photo, every photo index as it
    // was (the host's photo list renumbers when a stored photo moves to the end).
    QList<RoutePoint> points;
    std::optional<PhotoBackupDraft> draft;  // the pending backup the crop made, kept under newFile
    bool storedUrlLeaves = false;           // a stored photo was cropped: its URL leaves, newFile is appended
    PendingCropDrafts drafts;               // the pending drafts after the crop
};

QCoro::Task<std::optional<EditCropResult>> cropCurrentOnEdit(EditCropInput input);

}  // namespace vrex
