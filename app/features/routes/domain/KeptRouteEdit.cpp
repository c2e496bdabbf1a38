/*
 * Converts a queued route edit to a JSON object and back, and prepares the crop backups such an
 * edit carries. Both route records, the photo list and the backups go through the keptRouteJson
 * helpers, so the key names here must agree only between the writer and the reader below.
 */
#include "features/routes/domain/KeptRouteEdit.h"

#include "features/routes/domain/KeptRouteJson.h"

namespace vrex {

QJsonObject keptRouteEditToJson(const KeptRouteEdit& edit)
{
    return QJsonObject{
        {QStringLiteral("folderKey"), edit.folderKey},
        {QStringLiteral("editorUid"), edit.editorUid},
        {QStringLiteral("uploadsMs"), double(edit.uploadsMs)},
        {QStringLiteral("updated"), keptRouteJson::route(edit.updated)},
        {QStringLiteral("base"), keptRouteJson::route(edit.base)},
        {QStringLiteral("newPhotos"), keptRouteJson::texts(edit.newPhotos)},
        {QStringLiteral("backups"), keptRouteJson::backups(edit.backups)},
    };
}

std::optional<KeptRouteEdit> keptRouteEditFromJson(const QJsonObject& json)
{
    KeptRouteEdit edit;
    edit.folderKey = json.value(QStringLiteral("folderKey")).toString();
    edit.editorUid = json.value(QStringLiteral("editorUid")).toString();
    edit.updated = keptRouteJson::routeFrom(json.value(QStringLiteral("updated")));
    // Only these four fields decide whether the record is usable. The base is not checked: if it
    // is missing, it reads as a route with empty fields and the edit is still returned.
    if (edit.folderKey.isEmpty() || edit.editorUid.isEmpty() || edit.updated.wallId.isEmpty() ||
        edit.updated.id.isEmpty()) {
        return std::nullopt;
    }
    edit.uploadsMs = std::int64_t(json.value(QStringLiteral("uploadsMs")).toDouble());
    edit.base = keptRouteJson::routeFrom(json.value(QStringLiteral("base")));
    edit.newPhotos = keptRouteJson::textsFrom(json.value(QStringLiteral("newPhotos")));
    edit.backups = keptRouteJson::backupsFrom(json.value(QStringLiteral("backups")));
    return edit;
}

std::vector<PhotoBackupDraft> keptRouteBackups(const std::vector<PhotoBackupDraft>& backups, const QStringList& photos,
                                               const QStringList& copies, std::int64_t expiry)
{
    std::vector<PhotoBackupDraft> kept;
    for (const PhotoBackupDraft& backup : backups) {
        // The position in `photos` links a backup to its copy: with photos a, b and copies a2, b2,
        // a backup of b is found at 1 and then names b2. With a2 as the only copy, that backup is
        // dropped.
        const qsizetype photo = photos.indexOf(backup.croppedPath);
        if (photo < 0 || photo >= copies.size()) continue;
        PhotoBackupDraft copy = backup;
        copy.croppedPath = copies.at(photo);
        copy.until = backup.until.value_or(expiry);
        kept.push_back(std::move(copy));
    }
    return kept;
}

}  // namespace vrex
