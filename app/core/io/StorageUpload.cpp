#include "core/io/StorageUpload.h"

#include "core/io/ImageDownscale.h"

#include "platform/async/Worker.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <exception>

namespace vrex {

namespace {

struct Prepared {
    QByteArray jpeg;
    bool ok = false;
    // Why nothing may be uploaded: the photo was refused (too large to decode, or cut short).
    std::exception_ptr refusal;
    // Whether the file as picked may go instead when the re-encoded one does not: never a photo
    // larger than the upload size, which would be stored whole.
    bool originalMayGo = true;
};

// An image whose header states a size beyond the upload size is no file to store as picked.
bool storableAsPicked(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    return !size.isValid() || uploadSizeFor(size) == size;
}

// Reads and re-encodes the file on a worker; failures come back as "not prepared".
QCoro::Task<Prepared> preparePhoto(QString localPath)
{
    auto job = [localPath] {
        QFile file(localPath);
        if (!file.open(QIODevice::ReadOnly)) return Prepared{};
        const QByteArray bytes = file.readAll();
        try {
            return Prepared{.jpeg = downscaleToJpegNow(bytes), .ok = true, .originalMayGo = storableAsPicked(bytes)};
        } catch (const PhotoRefusedError&) {
            return Prepared{.refusal = std::current_exception(), .originalMayGo = false};
        } catch (const std::exception&) {
            return Prepared{.originalMayGo = storableAsPicked(bytes)};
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
    if (prepared.refusal) std::rethrow_exception(prepared.refusal);
    std::exception_ptr uploadFailure;
    if (prepared.ok) {
        std::optional<StorageUploadResult> uploaded;
        try {
            uploaded = co_await target.putData(prepared.jpeg, pickedPhotoMetadata(), progressWatch(onProgress));
        } catch (...) {
            uploadFailure = std::current_exception();  // the file as picked follows below, if it may
        }
        if (uploaded) co_return StorageUploadResult(*uploaded);
    }
    if (!prepared.originalMayGo) {
        if (uploadFailure) std::rethrow_exception(uploadFailure);
        throw ImageDecodeError("the photo could not be re-encoded and is too large to store as picked");
    }
    co_return co_await target.putFile(localPath, metadata, progressWatch(onProgress));
}

}  // namespace vrex
