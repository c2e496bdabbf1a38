/*
 * Crops a stored or newly added photo, preferring the uncropped photo of a backup over the current
 * one. The choice of source decides everything after it: the start rectangle, the holds'
 * coordinates, the note and the backup draft all depend on whether `backup` is still set once the
 * bytes are loaded. The input's drafts are copied into the result and updated there, so an
 * abandoned or failed crop leaves the host's state as it was.
 */
#include "features/routes/presentation/form/EditRouteCrop.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/crop/CropGeometry.h"
#include "core/holds/crop/PhotoCrop.h"
#include "core/io/LocalFiles.h"
#include "core/localization/Localization.h"
#include "features/routes/data/RoutePhotoBytes.h"
#include "features/routes/domain/RouteCropRules.h"
#include "platform/clock/Clock.h"

#include <QFile>

namespace vrex {

namespace {

// The uncropped photo of the backup, or none when it cannot be fetched for any reason.
QCoro::Task<std::optional<QByteArray>> editCropBackupBytes(QString url)
{
    try {
        QByteArray bytes = co_await downloadStoredPhoto(url);
        co_return std::optional<QByteArray>(std::move(bytes));
    } catch (...) {
        // Swallowing the error lets the caller fall back to the current photo instead of ending
        // the crop with a failure note.
        co_return std::nullopt;
    }
}

}  // namespace

QCoro::Task<std::optional<EditCropResult>> cropCurrentOnEdit(EditCropInput input)
{
    if (input.photo.isEmpty() || !routeCropPageShown(input.page)) co_return std::nullopt;
    const auto texts = l10nOf(input.page);
    const QString failed = texts->cropFailed();
    const QString kept = texts->cropInfoKept();
    // Read once before the first wait, so the time spent on downloads or in the crop screen does
    // not affect which stored backup counts as open.
    const std::int64_t nowMs = clock::Clock::current().now().toMSecsSinceEpoch();
    try {
        std::optional<CropBackup> backup = input.stored ? storedCropBackup(input.storedBackups, input.photo, nowMs)
                                                        : pendingCropBackup(input.drafts, input.photo);
        QByteArray bytes;
        if (backup) {
            const std::optional<QByteArray> uncropped = co_await editCropBackupBytes(backup->url);
            if (!routeCropPageShown(input.page)) co_return std::nullopt;
            if (uncropped) bytes = *uncropped;
            else backup.reset();
        }
        if (!backup) {
            if (input.stored) {
                bytes = co_await downloadStoredPhoto(input.photo);
            } else {
                bytes = co_await readPhotoFile(input.photo);
            }
            if (!routeCropPageShown(input.page)) co_return std::nullopt;
        }

        const std::optional<CropRect> start = backup ? std::optional<CropRect>(backup->rect) : std::nullopt;
        const QList<RoutePoint> holds = holdsForCropStart(input.points, input.photoIndex, start);
        // The condition groups as (backup || input.stored), so only an added file without a usable
        // backup gets no note.
        const std::optional<QString> note = backup || input.stored ? std::optional<QString>(kept) : std::nullopt;
        PhotoCropInput screen{bytes, holds, input.photoIndex, start, note};
        const std::optional<CropRect> chosen = co_await input.openCrop(input.page.data(), std::move(screen));
        if (!chosen || !routeCropPageShown(input.page)) co_return std::nullopt;
        if (cropChangesNothing(*chosen, start)) co_return std::nullopt;

        const QByteArray cropped = co_await cropPhotoJpeg(bytes, *chosen);
        const QString file = fileFromBytes(cropped);
        if (!routeCropPageShown(input.page)) {
            // The host will never learn of this file, so it has to be removed before leaving.
            QFile::remove(file);
            co_return std::nullopt;
        }
        // Set only for a stored photo; an added file has no stored original to name in the draft.
        const std::optional<QString> storedUrl = input.stored ? std::optional<QString>(input.photo) : std::nullopt;
        EditCropResult result{file, pointsAfterCrop(holds, input.photoIndex, *chosen),
                              backupDraftAfterCrop(backup, storedUrl, *chosen, file), input.stored, input.drafts};
        // Passes the old photo's key along with the new draft, and changes only the result's copy
        // of the pending drafts.
        result.drafts.recordCrop(input.photo, result.draft);
        co_return std::optional<EditCropResult>(std::move(result));
    } catch (...) {
        showRouteCropFailure(failed);
    }
    co_return std::nullopt;
}

}  // namespace vrex
