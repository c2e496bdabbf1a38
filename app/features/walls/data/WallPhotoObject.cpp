/*
 * Adapts a storage reference to the upload target interface. Both put methods call the reference
 * straight away, then hand the task to one shared coroutine, which forwards progress while the
 * transfer runs and turns the final snapshot into the upload result.
 */
#include "features/walls/data/WallPhotoObject.h"

#include "platform/storage/UploadTask.h"

namespace vrex {

namespace {

storage::SettableMetadata wallPhotoSettable(const StorageUploadMetadata& metadata)
{
    storage::SettableMetadata settable;
    settable.cacheControl = metadata.cacheControl;
    settable.contentType = metadata.contentType;
    settable.customMetadata = metadata.customMetadata;
    return settable;
}

// Takes the task by value, because the put methods return before the upload ends and their local
// task is gone by then. A failed upload is thrown out of the awaited result.
QCoro::Task<StorageUploadResult> wallPhotoFinish(storage::UploadTask task, StorageObjectTarget::ProgressEvent onProgress)
{
    StreamSubscription progress;
    if (onProgress) {
        progress = task.snapshotEvents().listen(
            [onProgress](const storage::TaskSnapshot& snapshot) {
                onProgress(snapshot.bytesTransferred, snapshot.totalBytes);
            },
            [](std::exception_ptr) {
                // The failure arrives through the result below.
            });
    }
    const storage::TaskSnapshot done = co_await task.result();
    co_return StorageUploadResult{done.ref.fullPath(), done.bytesTransferred, done.totalBytes};
}

}  // namespace

QCoro::Task<StorageUploadResult> WallPhotoObject::putData(QByteArray bytes, StorageUploadMetadata metadata,
                                                          ProgressEvent onProgress)
{
    const storage::UploadTask task = reference_.putData(bytes, wallPhotoSettable(metadata));
    return wallPhotoFinish(task, std::move(onProgress));
}

QCoro::Task<StorageUploadResult> WallPhotoObject::putFile(QString localPath,
                                                          std::optional<StorageUploadMetadata> metadata,
                                                          ProgressEvent onProgress)
{
    // Without metadata a default-constructed settable goes along, so no header or custom value is
    // chosen here.
    const storage::UploadTask task =
        reference_.putFile(localPath, metadata ? wallPhotoSettable(*metadata) : storage::SettableMetadata());
    return wallPhotoFinish(task, std::move(onProgress));
}

}  // namespace vrex
