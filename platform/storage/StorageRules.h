#pragma once

#include "platform/storage/StoragePath.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vrex::storage {

enum class StorageAccess { Read, Write };

// The fields of documents of the database, by path; a path without an entry has no document. Texts,
// flags and times (QDateTime, UTC) as themselves, lists as QVariantList, maps as QVariantMap; other
// values are left out.
using StorageDocuments = QHash<QString, QVariantMap>;
// Reads documents of the database for the rules (who made a wall or a route, who is an
// administrator, which photos a route keeps). The answer comes later, so whoever serves a request
// never waits on the database; the backend installs it.
using StorageDocumentLookup = std::function<QCoro::Task<StorageDocuments>(QStringList documentPaths)>;

// One access as the storage rules see it.
struct StorageRequest {
    StorageAccess access = StorageAccess::Read;
    StoragePath path;
    std::optional<QString> uid;  // the signed-in user; none when signed out
    // A Write that removes the object; otherwise a Write is an upload.
    bool removes = false;
    // An upload's size and content type; limits apply to what is given.
    std::optional<qint64> size;
    std::optional<QString> contentType;
    // For a write, whether an object is stored at the path and who stored it (none when unknown);
    // the store fills them in.
    bool objectExists = false;
    std::optional<QString> existingUploader;
    // The database's documents the rules read (storageRuleDocumentPaths). Writes in the walls'
    // folders need them: without a database those are refused.
    std::optional<StorageDocuments> documents;
    // When the request is made (the store's clock); rules with a time window refuse without it.
    std::optional<QDateTime> time;
};

// The documents of the database the rules read to decide the request (its path, access and user
// are enough); none for most requests. The store reads them before it asks storageAllows.
QStringList storageRuleDocumentPaths(const StorageRequest& request);

// Whether the request is allowed. Every folder the app writes has its row in StorageRules.cpp;
// a path no row names is refused, read or write.
bool storageAllows(const StorageRequest& request);

// Whether the signed-in user (none when signed out) may read or write at `path`, with no database
// attached and the upload's size and type unknown.
bool storageAllows(StorageAccess access, const StoragePath& path, const std::optional<QString>& uid);

}  // namespace vrex::storage
