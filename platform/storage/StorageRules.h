#pragma once

#include "platform/storage/StoragePath.h"

#include <QString>

#include <optional>

namespace vrex::storage {

enum class StorageAccess { Read, Write };

// Whether the signed-in user (none when signed out) may read or write (upload, delete) at `path`.
// The rules are one table in StorageRules.cpp; features add their folders to it.
bool storageAllows(StorageAccess access, const StoragePath& path, const std::optional<QString>& uid);

}  // namespace vrex::storage
