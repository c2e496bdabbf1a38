#pragma once

// Choosing photos for a wall: the picking step of the wall forms (within a remaining quota) and the
// add-photos action of an existing wall, which uploads at once.
#include "core/walls/WallEntity.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

class QWidget;

namespace vrex {

namespace providers {
class ProviderContainer;
}

// The photo source sheet ("Choose from gallery"); true when the gallery was chosen, false when the
// sheet was closed.
QCoro::Task<bool> chooseWallPhotoGallery();

// The error note of a failed image pick: worded for `shownView` (the view that asked, while it is
// still on screen), or the generic sentence when it is gone (null).
void showImagePickFailure(QWidget* shownView, std::exception_ptr error);

// Images picked for a wall form: a sheet with "Choose from gallery", then the single-image picker for
// a quota of 1, else the several-images picker limited to the quota (fit 1800 × 1800, quality 78).
// Empty when the quota is 0 or less, when cancelled, or after a picker failure (shown as a note).
QCoro::Task<QStringList> pickWallPhotoFiles(QWidget* context, int maxCount);

// Picks photos for an existing wall within its room of 10 and adds them through the repository;
// true when photos were added. One upload per wall at a time (a second call for the same wall
// answers false at once); onBusy(true) when the upload starts, onBusy(false) when it ends.
QCoro::Task<bool> pickAndUploadWallPhotos(QWidget* context, providers::ProviderContainer& container, WallEntity wall,
                                          std::function<void(bool busy)> onBusy);

}  // namespace vrex
