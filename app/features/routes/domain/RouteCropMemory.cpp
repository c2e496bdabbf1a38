/*
 * Maps each produced file's path to its uncropped photo and crop rectangle, handing out copies.
 */
#include "features/routes/domain/RouteCropMemory.h"

namespace vrex {

std::optional<CropMemoryEntry> RouteCropMemory::find(const QString& path) const
{
    const auto it = entries_.constFind(path);
    if (it == entries_.cend()) return std::nullopt;
    return *it;
}

void RouteCropMemory::recordCrop(const QString& replaced, const QString& produced, CropMemoryEntry entry)
{
    // Removing before inserting keeps the new entry when both paths are equal.
    entries_.remove(replaced);
    entries_.insert(produced, std::move(entry));
}

}  // namespace vrex
