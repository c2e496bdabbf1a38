#pragma once

// The one way a picked photo becomes an object of the file store: uploaded through putPicked and
// answered with its download address, the object remembered first so that a failed attempt can
// remove what it wrote.
#include "core/io/StorageUpload.h"
#include "platform/storage/Reference.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace vrex {

struct PickedPhotoUploadOptions {
    // The metadata of the file as picked when re-encoding or its upload fails (putPicked).
    std::optional<StorageUploadMetadata> fallbackMetadata = pickedPhotoMetadata();
    // Fractions 0..1 of this upload.
    std::function<void(double)> onProgress;
    // When given, the object joins it before the upload starts: a half-written one is removed too.
    std::vector<storage::Reference>* uploaded = nullptr;
};

// Uploads the picked file to the object and answers the object's download address.
QCoro::Task<QString> uploadPickedPhoto(storage::Reference object, QString localFile,
                                       PickedPhotoUploadOptions options = {});

// Removes the objects of a failed attempt without waiting; each failure is ignored (a leftover file
// costs only space, and a half-written one may not exist at all).
void discardUploadedObjects(std::vector<storage::Reference> objects);

// As discardUploadedObjects, one after another, finished when all have been tried.
QCoro::Task<> removeUploadedObjects(std::vector<storage::Reference> objects);

}  // namespace vrex
