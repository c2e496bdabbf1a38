#pragma once

#include "core/routes/CropRect.h"
#include "platform/firestore/Value.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace vrex {

// The uncropped photo behind a cropped route photo, kept for a while so the crop can be undone.
struct PhotoBackupInfo {
    QString url;      // the uncropped photo
    QString cropped;  // the cropped copy that took its place in the route's photos
    CropRect rect;    // the crop, as fractions of the uncropped photo
    std::int64_t until = 0;  // milliseconds since the epoch until which the uncropped photo is kept

    // The backups of a stored `photoBackups` value, in stored order. An element counts only when it
    // is a map with a `rect` map and non-empty `url` and `cropped`.
    static QList<PhotoBackupInfo> listFrom(const firestore::Value& value);
    // The stored element: url, cropped, rect (l, t, r, b), until.
    firestore::ValueMap toMap() const;

    bool operator==(const PhotoBackupInfo&) const = default;
};

}  // namespace vrex
