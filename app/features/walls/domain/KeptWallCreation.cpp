/*
 * Converts a kept wall creation to JSON and back, and turns it into the WallCreation that
 * describes the wall to be made. The wall id, photo time, creation time and creator travel with
 * the form, so a creation restored later has the same identity as when it was kept. The writing
 * and reading functions mirror each other key by key and must be changed together.
 */
#include "features/walls/domain/KeptWallCreation.h"

#include "core/account/AppUser.h"
#include "core/walls/WallRepository.h"
#include "features/walls/domain/KeptWallJson.h"

#include <QJsonArray>

namespace vrex {

namespace {

QJsonObject keptWallFormToJson(const NewWallForm& form)
{
    QJsonArray photos;
    // Only photos backed by a file are kept, in form order; a draft without one has nothing to
    // store here.
    for (const WallPhotoDraft& photo : form.photos) {
        if (photo.file) photos.append(*photo.file);
    }
    QJsonObject json;
    keptWallJson::putFormFields(json, form);
    json.insert(QStringLiteral("outdoor"), form.outdoor);
    json.insert(QStringLiteral("photos"), photos);
    json.insert(QStringLiteral("mapImage"), keptWallJson::optional(form.mapImage));
    return json;
}

NewWallForm keptWallFormFromJson(const QJsonObject& json)
{
    NewWallForm form;
    keptWallJson::takeFormFields(json, form);
    form.outdoor = json.value(QStringLiteral("outdoor")).toBool(false);
    for (const QJsonValue& photo : json.value(QStringLiteral("photos")).toArray()) {
        // Entries that are not texts are skipped, and a missing list gives a form without photos.
        if (photo.isString()) form.photos.push_back(WallPhotoDraft::ofFile(photo.toString()));
    }
    form.mapImage = keptWallJson::text(json.value(QStringLiteral("mapImage")));
    return form;
}

}  // namespace

QJsonObject keptWallCreationToJson(const KeptWallCreation& creation)
{
    // Both times are stored as doubles, JSON's number type, which holds whole milliseconds exactly
    // up to 2^53.
    return QJsonObject{
        {QStringLiteral("folderKey"), creation.folderKey},
        {QStringLiteral("wallId"), creation.wallId},
        {QStringLiteral("photosMs"), double(creation.photosMs)},
        {QStringLiteral("createdAt"), double(creation.createdAt.toMSecsSinceEpoch())},
        {QStringLiteral("creatorId"), creation.creatorId},
        {QStringLiteral("creatorName"), creation.creatorName},
        {QStringLiteral("tint"), keptWallJson::optional(creation.tint)},
        {QStringLiteral("form"), keptWallFormToJson(creation.form)},
    };
}

std::optional<KeptWallCreation> keptWallCreationFromJson(const QJsonObject& json)
{
    KeptWallCreation creation;
    creation.folderKey = json.value(QStringLiteral("folderKey")).toString();
    creation.wallId = json.value(QStringLiteral("wallId")).toString();
    creation.creatorId = json.value(QStringLiteral("creatorId")).toString();
    // Without a folder key, wall id or creator id the record is rejected as a whole. Other fields
    // fall back instead: a missing createdAt reads as 0, the start of 1970, and a missing name as
    // empty.
    if (creation.folderKey.isEmpty() || creation.wallId.isEmpty() || creation.creatorId.isEmpty()) return std::nullopt;
    creation.photosMs = qint64(json.value(QStringLiteral("photosMs")).toDouble());
    creation.createdAt = QDateTime::fromMSecsSinceEpoch(qint64(json.value(QStringLiteral("createdAt")).toDouble()));
    creation.creatorName = json.value(QStringLiteral("creatorName")).toString();
    creation.tint = keptWallJson::number(json.value(QStringLiteral("tint")));
    creation.form = keptWallFormFromJson(json.value(QStringLiteral("form")).toObject());
    return creation;
}

// Rebuilds the wall from the kept values rather than the current user and time, so calling it
// again for the same record gives the same id, creator and date.
WallCreation wallCreationOf(const KeptWallCreation& kept)
{
    AppUser creator;
    creator.uid = kept.creatorId;
    creator.displayName = kept.creatorName;
    // The record is built without photo addresses; the picture files are handed over beside it as
    // cover, gallery and map.
    WallEntity wall = newWallRecord(kept.form, creator, kept.createdAt, {});
    // Set after the record is built so that the kept tint, or its absence, replaces whatever
    // newWallRecord gave.
    wall.tint = kept.tint;
    const NewWallFiles files = newWallFiles(kept.form.photos);
    return WallCreation{.id = kept.wallId,
                        .photosMs = kept.photosMs,
                        .wall = std::move(wall),
                        .coverPhotoFile = files.cover,
                        .photoFiles = files.gallery,
                        .mapImageFile = kept.form.mapImage};
}

}  // namespace vrex
