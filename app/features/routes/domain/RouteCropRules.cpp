/*
 * Decides how a photo's crop starts and what it leaves behind. A stored or pending backup supplies
 * the uncropped photo and its rectangle, which moves the holds back onto that photo, and the
 * finished crop then carries the backup on in a new draft.
 */
#include "features/routes/domain/RouteCropRules.h"

#include "core/holds/crop/CropGeometry.h"

namespace vrex {

bool coversWholePhoto(const CropRect& rect)
{
    using routeCropLimits::wholePhotoSlack;
    // With a slack of 0.0005, edges 0.0004 and 0.9996 still count as the whole photo, while 0.001
    // on the left does not.
    return rect.l <= wholePhotoSlack && rect.t <= wholePhotoSlack && rect.r >= 1 - wholePhotoSlack &&
           rect.b >= 1 - wholePhotoSlack;
}

bool cropChangesNothing(const CropRect& chosen, const std::optional<CropRect>& start)
{
    // With a start there is no slack, and widening an earlier crop to the whole photo counts as a
    // change.
    return start ? chosen == *start : coversWholePhoto(chosen);
}

std::optional<CropBackup> storedCropBackup(const QList<PhotoBackupInfo>& backups, const QString& photoUrl,
                                           std::int64_t nowMs)
{
    std::optional<CropBackup> found;
    for (const PhotoBackupInfo& backup : backups) {
        // Each match overwrites the one before, so the last wins. A backup ending exactly at nowMs
        // is already over.
        if (backup.cropped == photoUrl && backup.until > nowMs) found = CropBackup{backup.url, backup.rect, backup.until};
    }
    return found;
}

std::optional<CropBackup> pendingCropBackup(const PendingCropDrafts& drafts, const QString& filePath)
{
    const PhotoBackupDraft* draft = drafts.find(filePath);
    if (!draft) return std::nullopt;
    return CropBackup{draft->url, draft->rect, draft->until};
}

QList<RoutePoint> holdsForCropStart(const QList<RoutePoint>& points, int photoIndex,
                                    const std::optional<CropRect>& restoredRect)
{
    return restoredRect ? pointsToOriginal(points, photoIndex, *restoredRect) : points;
}

std::optional<PhotoBackupDraft> backupDraftAfterCrop(const std::optional<CropBackup>& restored,
                                                     const std::optional<QString>& storedPhotoUrl,
                                                     const CropRect& newRect, const QString& newFilePath)
{
    // The restored backup takes precedence over the stored URL, so repeated crops keep pointing at
    // the uncropped photo and not at an already cropped one.
    if (restored) return PhotoBackupDraft{restored->url, newRect, newFilePath, restored->until};
    if (storedPhotoUrl) return PhotoBackupDraft{*storedPhotoUrl, newRect, newFilePath, std::nullopt};
    return std::nullopt;
}

}  // namespace vrex
