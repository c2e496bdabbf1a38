#pragma once

#include "core/io/StorageUpload.h"
#include "platform/storage/Reference.h"

namespace vrex {

// One object of the file store as the picked-photo upload writes it: a wall's cover, gallery
// photo or plan.
class WallPhotoObject final : public StorageObjectTarget {
public:
    explicit WallPhotoObject(storage::Reference reference) : reference_(std::move(reference)) {}

    QCoro::Task<StorageUploadResult> putData(QByteArray bytes, StorageUploadMetadata metadata,
                                             ProgressEvent onProgress) override;
    QCoro::Task<StorageUploadResult> putFile(QString localPath, std::optional<StorageUploadMetadata> metadata,
                                             ProgressEvent onProgress) override;

private:
    storage::Reference reference_;
};

}  // namespace vrex
