#pragma once

// The create form's crop of its current photo. The host hands in the page, the current photo's
// file, all holds, the photo's position and its crop memory; the flow reads the photo (or the
// uncropped one the memory keeps for it), opens the crop screen on it, crops to the chosen
// rectangle into a new temporary JPEG and answers what the host applies in one change: the new
// file in place of the current one, the new hold list and the memory. It answers none when nothing
// changes: the page is gone after a wait, the crop screen is left without a crop, or the chosen
// rectangle keeps the photo as it is (the whole photo on a first crop, the same rectangle on a
// later one). A failure shows "The photo could not be cropped." and answers none.
#include "core/routes/RoutePoint.h"
#include "features/routes/domain/RouteCropMemory.h"
#include "features/routes/presentation/form/RouteCropSteps.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

struct CreateCropInput {
    QPointer<QWidget> page;    // the create page; the crop stops once it is no longer shown
    QString photoPath;         // the current photo's file; empty when the form has no photo
    QList<RoutePoint> points;  // the holds of all photos
    int photoIndex = 0;        // the current photo's position
    RouteCropMemory memory;    // the form's crop memory
    PhotoCropOpener openCrop = openPhotoCrop;
};

struct CreateCropResult {
    QString photoPath;         // the cropped photo, to take the current one's place at photoIndex
    QList<RoutePoint> points;  // the new hold list: the photo's holds moved into the cropped photo
    RouteCropMemory memory;    // the memory with the replaced file's entry swapped for the new file's
};

QCoro::Task<std::optional<CreateCropResult>> cropCurrentOnCreate(CreateCropInput input);

}  // namespace vrex
