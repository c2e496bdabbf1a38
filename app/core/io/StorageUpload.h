#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vrex {

// Metadata of an uploaded object.
struct StorageUploadMetadata {
    std::optional<QString> cacheControl;
    std::optional<QString> contentType;
    QMap<QString, QString> customMetadata;
    friend bool operator==(const StorageUploadMetadata&, const StorageUploadMetadata&) = default;
};

// The finished upload: its object and byte counts (callers then ask for the download address).
struct StorageUploadResult {
    QString fullPath;
    qint64 bytesTransferred = 0;
    qint64 totalBytes = 0;
};

// One object in Cloud Storage that a picked photo is uploaded to. The storage-backed implementation
// is wired in with the storage client. `onProgress`, when given, gets the byte counts of every
// progress event of the upload.
class StorageObjectTarget {
public:
    using ProgressEvent = std::function<void(qint64 bytesTransferred, qint64 totalBytes)>;
    virtual ~StorageObjectTarget() = default;
    virtual QCoro::Task<StorageUploadResult> putData(QByteArray bytes, StorageUploadMetadata metadata,
                                                     ProgressEvent onProgress) = 0;
    virtual QCoro::Task<StorageUploadResult> putFile(QString localPath, std::optional<StorageUploadMetadata> metadata,
                                                     ProgressEvent onProgress) = 0;
};

// "public, max-age=31536000, immutable" and "image/jpeg": what an uploaded photo carries.
StorageUploadMetadata pickedPhotoMetadata();

// Progress as a fraction 0..1; none for an event without a total.
std::optional<double> uploadFraction(qint64 bytesTransferred, qint64 totalBytes);

// Uploads a picked photo: read, re-encoded as a JPEG of at most 1600 on its longer side (on a
// worker) and uploaded with the photo metadata. When any of that fails (reading, decoding,
// encoding or the upload), the file is uploaded as picked with the caller's metadata; the outcome of
// that fall-back, result or error, is the result. A photo is never stored whole beyond that size,
// nor when it was refused (PhotoRefusedError: too large to decode, or cut short): then the failure
// itself is the result. `onProgress` gets fractions 0..1 (it may go back to 0 when the fall-back
// starts).
QCoro::Task<StorageUploadResult> putPicked(StorageObjectTarget& target, QString localPath,
                                           std::optional<StorageUploadMetadata> metadata = std::nullopt,
                                           std::function<void(double)> onProgress = {});

}  // namespace vrex
