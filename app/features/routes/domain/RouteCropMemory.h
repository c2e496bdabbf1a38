#pragma once

// The create form's memory of its crops: for each file a crop produced, the uncropped photo and the
// rectangle that cut it, so that cropping that file again starts from the uncropped photo. It lives
// as long as the page and is never stored.
#include "core/routes/CropRect.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace vrex {

struct CropMemoryEntry {
    QByteArray uncropped;  // the encoded photo before any crop
    CropRect rect;         // the crop of it that produced the file

    bool operator==(const CropMemoryEntry&) const = default;
};

class RouteCropMemory {
public:
    std::optional<CropMemoryEntry> find(const QString& path) const;
    // A crop replaced the file at `replaced` with the one at `produced`: the replaced file's entry
    // goes, the produced file's is the given one.
    void recordCrop(const QString& replaced, const QString& produced, CropMemoryEntry entry);

    qsizetype size() const { return entries_.size(); }
    bool operator==(const RouteCropMemory&) const = default;

private:
    QHash<QString, CropMemoryEntry> entries_;
};

}  // namespace vrex
