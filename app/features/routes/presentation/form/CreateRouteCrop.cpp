/*
 * Runs one crop from source bytes to a new temporary file and returns the result without changing
 * the host's state. The crop memory lets a repeated crop start from the uncropped photo with the
 * previous rectangle preselected, so quality is not lost crop after crop. The page is tested again
 * after each wait, since the user may have left it by then.
 */
#include "features/routes/presentation/form/CreateRouteCrop.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/crop/CropGeometry.h"
#include "core/holds/crop/PhotoCrop.h"
#include "core/io/LocalFiles.h"
#include "core/localization/Localization.h"
#include "features/routes/data/RoutePhotoBytes.h"
#include "features/routes/domain/RouteCropRules.h"

#include <QFile>

namespace vrex {

QCoro::Task<std::optional<CreateCropResult>> cropCurrentOnCreate(CreateCropInput input)
{
    if (input.photoPath.isEmpty() || !routeCropPageShown(input.page)) co_return std::nullopt;
    // Taken while the page is known to exist, because the catch block may run after it has gone.
    const QString failed = l10nOf(input.page)->cropFailed();
    try {
        const std::optional<CropMemoryEntry> remembered = input.memory.find(input.photoPath);
        const std::optional<CropRect> start = remembered ? std::optional<CropRect>(remembered->rect) : std::nullopt;
        QByteArray source;
        if (remembered) {
            source = remembered->uncropped;
        } else {
            source = co_await readPhotoFile(input.photoPath);
        }
        if (!routeCropPageShown(input.page)) co_return std::nullopt;

        // From here on the flow works with these holds, not input.points: they match the photo the
        // crop screen shows, which may be the uncropped one.
        const QList<RoutePoint> holds = holdsForCropStart(input.points, input.photoIndex, start);
        PhotoCropInput screen{source, holds, input.photoIndex, start, std::nullopt};
        const std::optional<CropRect> chosen = co_await input.openCrop(input.page.data(), std::move(screen));
        if (!chosen || !routeCropPageShown(input.page)) co_return std::nullopt;
        if (cropChangesNothing(*chosen, start)) co_return std::nullopt;

        const QByteArray cropped = co_await cropPhotoJpeg(source, *chosen);
        const QString file = fileFromBytes(cropped);
        if (!routeCropPageShown(input.page)) {
            // The file was already written and no result will carry its path to the host, so it is
            // deleted here.
            QFile::remove(file);
            co_return std::nullopt;
        }
        CreateCropResult result{file, pointsAfterCrop(holds, input.photoIndex, *chosen), input.memory};
        // Stores the uncropped source with the rectangle, not the cropped bytes. If A is cropped
        // to R and gives B, the entry for B holds A's bytes and R, so cropping B opens A with R
        // selected.
        result.memory.recordCrop(input.photoPath, file, CropMemoryEntry{source, *chosen});
        co_return std::optional<CreateCropResult>(std::move(result));
    } catch (...) {
        showRouteCropFailure(failed);
    }
    co_return std::nullopt;
}

}  // namespace vrex
