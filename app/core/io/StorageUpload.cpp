#include "core/io/StorageUpload.h"

#include "core/io/ImageDownscale.h"

#include "platform/async/Worker.h"

#include <QFile>

namespace vrex {

namespace {

struct Prepared {
    QByteArray jpeg;
    bool ok = false;
};

// Reads and re-encodes the file on a worker; failures come back as "not prepared".
QCoro::Task<Prepared> preparePhoto(QString localPath)
{
    auto job = [localPath] {
        QFile file(localPath);
        if (!file.open(QIODevice::ReadOnly)) return Prepared{};
        try {
            return Prepared{downscaleToJpegNow(file.readAll()), true};
        } catch (const std::exception&) {
            return Prepared{};
        }
    };
    co_return co_await runOnWorker(std::move(job));
}

StorageObjectTarget::ProgressEvent progressWatch(const std::function<void(double)>& onProgress)
{
    if (!onProgress) return {};
    return [onProgress](qint64 transferred, qint64 total) {
        if (const auto fraction = uploadFraction(transferred, total)) onProgress(*fraction);
    };
}

}  // namespace

StorageUploadMetadata pickedPhotoMetadata()
{
    StorageUploadMetadata metadata;
    metadata.cacheControl = QStringLiteral("public, max-age=31536000, immutable");
    metadata.contentType = QStringLiteral("image/jpeg");
    return metadata;
}

std::optional<double> uploadFraction(qint64 bytesTransferred, qint64 totalBytes)
{
    if (totalBytes <= 0) return std::nullopt;
    return static_cast<double>(bytesTransferred) / static_cast<double>(totalBytes);
}

QCoro::Task<StorageUploadResult> putPicked(StorageObjectTarget& target, QString localPath,
                                           std::optional<StorageUploadMetadata> metadata,
                                           std::function<void(double)> onProgress)
{
    const Prepared prepared = co_await preparePhoto(localPath);
    if (prepared.ok) {
        std::optional<StorageUploadResult> uploaded;
        try {
            uploaded = co_await target.putData(prepared.jpeg, pickedPhotoMetadata(), progressWatch(onProgress));
        } catch (...) {
            // Falls back to the file as picked below.
        }
        if (uploaded) co_return StorageUploadResult(*uploaded);
    }
    co_return co_await target.putFile(localPath, metadata, progressWatch(onProgress));
}

}  // namespace vrex
