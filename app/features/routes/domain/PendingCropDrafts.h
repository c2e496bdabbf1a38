#pragma once

// The crop backups the edit form keeps for the save, one per cropped file: kept in the order they
// were first put, a draft put again under the same path replacing the earlier one in place.
#include "core/routes/PhotoBackupDraft.h"

#include <QList>
#include <QString>

#include <optional>

namespace vrex {

class PendingCropDrafts {
public:
    // The draft kept under the cropped file's path, or nullptr.
    const PhotoBackupDraft* find(const QString& croppedPath) const;
    // Keeps the draft under its croppedPath.
    void put(PhotoBackupDraft draft);
    void remove(const QString& croppedPath);
    // A crop replaced the photo at `replacedPath` (a file's path, or a stored photo's URL, which
    // keeps no draft): its draft goes and the crop's own draft, if any, is kept.
    void recordCrop(const QString& replacedPath, const std::optional<PhotoBackupDraft>& draft);

    const QList<PhotoBackupDraft>& all() const { return drafts_; }
    bool isEmpty() const { return drafts_.isEmpty(); }

    bool operator==(const PendingCropDrafts&) const = default;

private:
    QList<PhotoBackupDraft> drafts_;
};

}  // namespace vrex
