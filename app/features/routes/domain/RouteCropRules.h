#pragma once

// What a crop of a route form's photo decides, apart from any screen or file: whether a chosen
// rectangle changes anything, which backup of the uncropped photo a crop of the edit form starts
// from, the holds the crop screen is given, and the pending backup a finished crop leaves.
#include "core/routes/CropRect.h"
#include "core/routes/PhotoBackupDraft.h"
#include "core/routes/PhotoBackupInfo.h"
#include "core/routes/RoutePoint.h"
#include "features/routes/domain/PendingCropDrafts.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vrex {

namespace routeCropLimits {
// A rectangle whose left and top are at most this and whose right and bottom are at least one
// minus this is the whole photo: the crop screen's drags never land exactly on the edges.
inline constexpr double wholePhotoSlack = 0.0005;
}  // namespace routeCropLimits

// The rectangle keeps the whole photo (within routeCropLimits::wholePhotoSlack).
bool coversWholePhoto(const CropRect& rect);

// The chosen rectangle leaves the photo as it is: without a start, one that covers the whole photo;
// with one (the rectangle of the crop the photo came from), one equal to it in all four edges.
bool cropChangesNothing(const CropRect& chosen, const std::optional<CropRect>& start);

// The uncropped photo behind the current one, as far as the form knows it.
struct CropBackup {
    QString url;                        // the uncropped photo's download URL
    CropRect rect;                      // the crop that produced the current photo
    std::optional<std::int64_t> until;  // end of its window (ms since the epoch); none: not yet set

    bool operator==(const CropBackup&) const = default;
};

// The stored backup of a stored photo: of the route's backups whose cropped copy is that photo and
// whose window ends after now, the last in the list.
std::optional<CropBackup> storedCropBackup(const QList<PhotoBackupInfo>& backups, const QString& photoUrl,
                                           std::int64_t nowMs);

// The pending backup of a photo added in this visit: the draft kept under its file's path.
std::optional<CropBackup> pendingCropBackup(const PendingCropDrafts& drafts, const QString& filePath);

// The holds the crop screen shows: restoring from an uncropped photo, the holds of photoIndex moved
// back onto it with the rectangle that cut it; otherwise as they are.
QList<RoutePoint> holdsForCropStart(const QList<RoutePoint>& points, int photoIndex,
                                    const std::optional<CropRect>& restoredRect);

// The pending backup a finished crop of the edit form leaves under the new file's path: restoring,
// one of the same uncropped photo with the new rectangle and the backup's own end (the window is
// not extended); a stored photo cropped afresh, one of that photo without an end; a new photo
// without a backup, none.
std::optional<PhotoBackupDraft> backupDraftAfterCrop(const std::optional<CropBackup>& restored,
                                                     const std::optional<QString>& storedPhotoUrl,
                                                     const CropRect& newRect, const QString& newFilePath);

}  // namespace vrex
