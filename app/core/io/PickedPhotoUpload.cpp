/*
 * Uploads a picked file to a storage object and removes such objects again after a failed attempt.
 * The object enters the caller's list before the upload starts, so that list can go straight to
 * either removal function.
 */
#include "core/io/PickedPhotoUpload.h"

#include "core/io/StorageReferenceTarget.h"

namespace vrex {

namespace {

QCoro::Task<> pickedUploadRemoveQuietly(storage::Reference object)
{
    try {
        co_await object.deleteObject();
    } catch (...) {
        // Already gone, never written, or not removable now: nothing more to do.
    }
}

}  // namespace

QCoro::Task<QString> uploadPickedPhoto(storage::Reference object, QString localFile, PickedPhotoUploadOptions options)
{
    if (options.uploaded) options.uploaded->push_back(object);
    StorageReferenceTarget target(object);
    co_await putPicked(target, localFile, options.fallbackMetadata, std::move(options.onProgress));
    const QString url = co_await object.getDownloadURL();
    co_return url;
}

void discardUploadedObjects(std::vector<storage::Reference> objects)
{
    // A QCoro task runs on after its handle is dropped, so the removals overlap; each holds its
    // own copy of the reference because this list is gone by then.
    for (const storage::Reference& object : objects) (void)pickedUploadRemoveQuietly(object);
}

QCoro::Task<> removeUploadedObjects(std::vector<storage::Reference> objects)
{
    for (const storage::Reference& object : objects) co_await pickedUploadRemoveQuietly(object);
}

}  // namespace vrex
