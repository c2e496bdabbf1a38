#pragma once

// What the route forms' two crop flows share: the way the crop screen is opened, whether the page
// that started a crop is still shown, and the failure note.
#include "core/holds/crop/PhotoCropScreen.h"
#include "core/routes/CropRect.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vrex {

// Opens the crop screen over `context` and answers the chosen crop, or none; openPhotoCrop unless a
// host or a test answers otherwise.
using PhotoCropOpener = std::function<QCoro::Task<std::optional<CropRect>>(QWidget* context, PhotoCropInput input)>;

// The page still exists and its route is still on its navigator.
bool routeCropPageShown(const QPointer<QWidget>& page);

// The error note "The photo could not be cropped." in the window's notes, its text taken before
// the crop began.
void showRouteCropFailure(const QString& text);

}  // namespace vrex
