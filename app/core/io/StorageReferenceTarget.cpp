/*
 * Carries picked-photo uploads over to a storage reference: it converts the metadata, starts the
 * upload and lets one shared coroutine report progress and turn the last snapshot into a
 * StorageUploadResult. putData and putFile differ in where the bytes come from and in whether
 * metadata may be absent.
 */
#include "core/io/StorageReferenceTarget.h"

#include "platform/storage/UploadTask.h"

namespace vrex {

namespace {

storage::SettableMetadata storageTargetSettable(const StorageUploadMetadata& metadata)
{
    storage::SettableMetadata settable;
    settable.cacheControl = metadata.cacheControl;
    settable.contentType = metadata.contentType;
    settable.customMetadata = metadata.customMetadata;
    return settable;
}

QCoro::Task<StorageUploadResult> storageTargetFinish(storage::UploadTask task, StorageObjectTarget::ProgressEvent onProgress)
{
    // Declared outside the condition so that the subscription lives until the result has arrived.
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

QCoro::Task<StorageUploadResult> StorageReferenceTarget::putData(QByteArray bytes, StorageUploadMetadata metadata,
                                                          ProgressEvent onProgress)
{
    // This function is no coroutine, so an exception while starting the upload leaves the call
    // directly, not through the returned task. The upload task is passed by value and lives on in
    // the coroutine's frame.
    const storage::UploadTask task = reference_.putData(bytes, storageTargetSettable(metadata));
    return storageTargetFinish(task, std::move(onProgress));
}

QCoro::Task<StorageUploadResult> StorageReferenceTarget::putFile(QString localPath,
                                                          std::optional<StorageUploadMetadata> metadata,
                                                          ProgressEvent onProgress)
{
    // Absent metadata goes on as a default-constructed SettableMetadata.
    const storage::UploadTask task =
        reference_.putFile(localPath, metadata ? storageTargetSettable(*metadata) : storage::SettableMetadata());
    return storageTargetFinish(task, std::move(onProgress));
}

}  // namespace vrex
