#pragma once

// A route edit as the upload queue keeps it: the edited record and the route as the page opened it
// (the merge's base), its editor, its new photos in order (copies in the save's own folder among the
// editor's kept files), the crop backups of those photos, and the time in its uploads' names, all
// fixed before the first run, so a run again ends as one run would.
#include "core/routes/ClimbingRoute.h"
#include "core/routes/PhotoBackupDraft.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

struct KeptRouteEdit {
    QString folderKey;  // the save's folder among its editor's kept files
    QString editorUid;
    std::int64_t uploadsMs = 0;
    ClimbingRoute updated;
    ClimbingRoute base;
    QStringList newPhotos;
    std::vector<PhotoBackupDraft> backups;  // each names one of newPhotos as its cropped copy

    bool operator==(const KeptRouteEdit&) const = default;
};

QJsonObject keptRouteEditToJson(const KeptRouteEdit& edit);
// None for anything that is not a whole record (a missing folder, editor, wall or route).
std::optional<KeptRouteEdit> keptRouteEditFromJson(const QJsonObject& json);

// The backups an edit keeps for its photos' copies: those whose cropped file is one of `photos`,
// in order, pointed at the copy at the same place in `copies`, and each with its end fixed (`expiry`
// when it names none), so that every run stores the same entries.
std::vector<PhotoBackupDraft> keptRouteBackups(const std::vector<PhotoBackupDraft>& backups, const QStringList& photos,
                                               const QStringList& copies, std::int64_t expiry);

}  // namespace vrex
