/*
 * Keeps crop drafts in a list searched by cropped path. Since put() overwrites a draft with the
 * same path, no path occurs twice.
 */
#include "features/routes/domain/PendingCropDrafts.h"

#include <algorithm>

namespace vrex {

// The pointer leads into the list itself, so use it before the next put, remove or recordCrop,
// which may invalidate it.
const PhotoBackupDraft* PendingCropDrafts::find(const QString& croppedPath) const
{
    const auto it = std::find_if(drafts_.cbegin(), drafts_.cend(),
                                 [&](const PhotoBackupDraft& draft) { return draft.croppedPath == croppedPath; });
    return it == drafts_.cend() ? nullptr : &*it;
}

void PendingCropDrafts::put(PhotoBackupDraft draft)
{
    for (PhotoBackupDraft& kept : drafts_) {
        if (kept.croppedPath == draft.croppedPath) {
            kept = std::move(draft);
            return;
        }
    }
    drafts_.push_back(std::move(draft));
}

void PendingCropDrafts::remove(const QString& croppedPath)
{
    drafts_.removeIf([&](const PhotoBackupDraft& draft) { return draft.croppedPath == croppedPath; });
}

void PendingCropDrafts::recordCrop(const QString& replacedPath, const std::optional<PhotoBackupDraft>& draft)
{
    // Removing comes first so that a new draft under the same path survives.
    remove(replacedPath);
    if (draft) put(*draft);
}

}  // namespace vrex
