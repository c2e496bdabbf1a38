#pragma once

#include "platform/storage/StoragePath.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace vrex::storage {

enum class StorageAccess { Read, Write };

// The fields of one document of the database (texts and flags), none when it does not exist. The
// backend installs it so that rules can ask who made a wall and who is an administrator.
using StorageDocumentLookup = std::function<std::optional<QVariantMap>(const QString& documentPath)>;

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
    // The database. The walls' folders need it; without one they follow only the generic rows
    // (a store on its own, as the store's own tests open it).
    StorageDocumentLookup documents;
};

// Whether the request is allowed. The rules are one table in StorageRules.cpp; features add
// their folders to it. A path no rule matches is refused.
bool storageAllows(const StorageRequest& request);

// Whether the signed-in user (none when signed out) may read or write at `path`, with no database
// attached and the upload's size and type unknown.
bool storageAllows(StorageAccess access, const StoragePath& path, const std::optional<QString>& uid);

}  // namespace vrex::storage
