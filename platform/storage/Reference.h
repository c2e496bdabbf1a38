#pragma once

#include "platform/storage/Metadata.h"
#include "platform/storage/StoragePath.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace vrex::storage {

class StorageEngine;
class UploadTask;
struct ListResult;

// A place in the store: an object or a folder. Making one checks its path (a bad path throws
// "invalid-argument"); the operations go to the store.
class Reference {
public:
    // getData's default limit, as the hosted client's.
    static constexpr qint64 kDefaultMaxDownloadSize = 10 * 1024 * 1024;

    Reference() = default;
    Reference(std::shared_ptr<StorageEngine> engine, StoragePath path);

    QString fullPath() const { return path_.text(); }
    QString name() const { return path_.name(); }
    QString bucket() const;
    std::optional<Reference> parent() const;
    Reference root() const;
    Reference child(const QString& path) const;

    UploadTask putData(QByteArray data, SettableMetadata metadata = {}) const;
    // Reads the file and uploads its bytes; the content type, when not given, follows the file name.
    UploadTask putFile(const QString& localPath, SettableMetadata metadata = {}) const;

    QCoro::Task<QString> getDownloadURL() const;
    // Fails with "download-size-exceeded" when the object is larger than maxSize.
    QCoro::Task<QByteArray> getData(qint64 maxSize = kDefaultMaxDownloadSize) const;
    QCoro::Task<FullMetadata> getMetadata() const;
    QCoro::Task<ListResult> listAll() const;
    QCoro::Task<> deleteObject() const;

    bool operator==(const Reference& other) const { return engine_ == other.engine_ && path_ == other.path_; }

private:
    std::shared_ptr<StorageEngine> engine_;
    StoragePath path_;
};

struct ListResult {
    QList<Reference> items;
    QList<Reference> prefixes;
};

}  // namespace vrex::storage
