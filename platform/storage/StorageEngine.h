#pragma once

#include "platform/storage/Metadata.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vrex::storage {

// Stops an upload that runs; the upload then fails with "canceled".
class UploadControl {
public:
    virtual ~UploadControl() = default;
    virtual void cancel() = 0;
};

// What an upload reports: progress (bytes sent of all), then once either success or failure.
struct UploadObserver {
    std::function<void(qint64 transferred, qint64 total)> onProgress;
    std::function<void(const FullMetadata&)> onSuccess;
    std::function<void(std::exception_ptr)> onFailure;
};

// The direct contents of a folder: objects and sub-folders, as full paths in order.
struct Listing {
    QStringList items;
    QStringList prefixes;
};

// The file store behind the client: the embedded one here, a client of the hosted service
// later. Paths reach it already checked (`StoragePath`) and are checked again by it. Failures
// are `StorageException`s.
class StorageEngine {
public:
    virtual ~StorageEngine() = default;

    virtual QString bucket() const = 0;

    // Starts an upload at once; its outcome arrives through the observer, never synchronously.
    virtual std::shared_ptr<UploadControl> startUpload(QString path, QByteArray data, SettableMetadata metadata,
                                                       UploadObserver observer) = 0;
    virtual QCoro::Task<FullMetadata> getMetadata(QString path) = 0;
    virtual QCoro::Task<QByteArray> getData(QString path, qint64 maxSize) = 0;
    virtual QCoro::Task<QString> getDownloadURL(QString path) = 0;
    virtual QCoro::Task<Listing> list(QString folder) = 0;
    virtual QCoro::Task<> deleteObject(QString path) = 0;

    // Whether a URL is one of this store's (its download URLs, or gs://<bucket>/…).
    virtual bool ownsUrl(const QUrl& url) const = 0;

    // Where a download URL of this store is fetched now. A store whose server can move (the
    // embedded one's loopback port changes between runs) points its own URLs at where it serves
    // today; every other URL, and every URL of a store that does not move, comes back as it is.
    virtual QUrl currentDownloadUrl(const QUrl& url) const { return url; }
};

}  // namespace vrex::storage
