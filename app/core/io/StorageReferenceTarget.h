#pragma once

#include "core/io/StorageUpload.h"
#include "platform/storage/Reference.h"

namespace vrex {

// An object of the file store as a picked-photo upload writes it: a wall's photo, an avatar.
class StorageReferenceTarget final : public StorageObjectTarget {
public:
    explicit StorageReferenceTarget(storage::Reference reference) : reference_(std::move(reference)) {}

    QCoro::Task<StorageUploadResult> putData(QByteArray bytes, StorageUploadMetadata metadata,
                                             ProgressEvent onProgress) override;
    QCoro::Task<StorageUploadResult> putFile(QString localPath, std::optional<StorageUploadMetadata> metadata,
                                             ProgressEvent onProgress) override;

private:
    storage::Reference reference_;
};

}  // namespace vrex
