#pragma once

// One crop backup an edit asks for: the edit screen hands one draft per cropped photo to the
// route update, which keeps the uncropped photo for a while once the cropped copy is uploaded.
#include "core/routes/CropRect.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vrex {

struct PhotoBackupDraft {
    QString url;          // the uncropped photo the backup keeps
    CropRect rect;        // the crop, relative to the uncropped photo
    QString croppedPath;  // the cropped JPEG, one of the new photos of the same update
    std::optional<std::int64_t> until;  // end of the backup window (ms since the epoch); none: the default

    bool operator==(const PhotoBackupDraft&) const = default;
};

}  // namespace vrex
