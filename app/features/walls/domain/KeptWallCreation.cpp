#include "features/walls/domain/KeptWallCreation.h"

#include "core/account/AppUser.h"
#include "core/walls/WallRepository.h"

#include <QJsonArray>

namespace vrex {

namespace {

QJsonValue keptWallOptional(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue keptWallOptional(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

std::optional<QString> keptWallText(const QJsonValue& value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<double> keptWallNumber(const QJsonValue& value)
{
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

QJsonObject keptWallSectorToJson(const WallSector& sector)
{
    return QJsonObject{
        {QStringLiteral("id"), sector.id},
        {QStringLiteral("name"), sector.name},
        {QStringLiteral("createdAt"),
         sector.createdAt ? QJsonValue(double(sector.createdAt->toMSecsSinceEpoch())) : QJsonValue()},
        {QStringLiteral("creatorId"), keptWallOptional(sector.creatorId)},
        {QStringLiteral("imageUrl"), keptWallOptional(sector.imageUrl)},
    };
}

WallSector keptWallSectorFromJson(const QJsonObject& json)
{
    WallSector sector;
    sector.id = json.value(QStringLiteral("id")).toString();
    sector.name = json.value(QStringLiteral("name")).toString();
    if (const auto ms = keptWallNumber(json.value(QStringLiteral("createdAt")))) {
        sector.createdAt = QDateTime::fromMSecsSinceEpoch(qint64(*ms));
    }
    sector.creatorId = keptWallText(json.value(QStringLiteral("creatorId")));
    sector.imageUrl = keptWallText(json.value(QStringLiteral("imageUrl")));
    return sector;
}

QJsonObject keptWallFormToJson(const NewWallForm& form)
{
    QJsonObject hours;
    for (auto it = form.openingHours.begin(); it != form.openingHours.end(); ++it) hours.insert(it.key(), it.value());
    QJsonArray sectors;
    for (const WallSector& sector : form.sectors) sectors.append(keptWallSectorToJson(sector));
    QJsonArray photos;
    for (const WallPhotoDraft& photo : form.photos) {
        if (photo.file) photos.append(*photo.file);
    }
    return QJsonObject{
        {QStringLiteral("name"), form.name},
        {QStringLiteral("description"), form.description},
        {QStringLiteral("location"), form.location},
        {QStringLiteral("country"), form.country},
        {QStringLiteral("rock"), form.rock},
        {QStringLiteral("openingHours"), hours},
        {QStringLiteral("lat"), keptWallOptional(form.lat)},
        {QStringLiteral("lng"), keptWallOptional(form.lng)},
        {QStringLiteral("outdoor"), form.outdoor},
        {QStringLiteral("sectors"), sectors},
        {QStringLiteral("photos"), photos},
        {QStringLiteral("mapImage"), keptWallOptional(form.mapImage)},
    };
}

NewWallForm keptWallFormFromJson(const QJsonObject& json)
{
    NewWallForm form;
    form.name = json.value(QStringLiteral("name")).toString();
    form.description = json.value(QStringLiteral("description")).toString();
    form.location = json.value(QStringLiteral("location")).toString();
    form.country = json.value(QStringLiteral("country")).toString();
    form.rock = json.value(QStringLiteral("rock")).toString();
    const QJsonObject hours = json.value(QStringLiteral("openingHours")).toObject();
    for (auto it = hours.begin(); it != hours.end(); ++it) {
        if (it.value().isString()) form.openingHours.insert(it.key(), it.value().toString());
    }
    form.lat = keptWallNumber(json.value(QStringLiteral("lat")));
    form.lng = keptWallNumber(json.value(QStringLiteral("lng")));
    form.outdoor = json.value(QStringLiteral("outdoor")).toBool(false);
    for (const QJsonValue& sector : json.value(QStringLiteral("sectors")).toArray()) {
        if (sector.isObject()) form.sectors.push_back(keptWallSectorFromJson(sector.toObject()));
    }
    for (const QJsonValue& photo : json.value(QStringLiteral("photos")).toArray()) {
        if (photo.isString()) form.photos.push_back(WallPhotoDraft::ofFile(photo.toString()));
    }
    form.mapImage = keptWallText(json.value(QStringLiteral("mapImage")));
    return form;
}

}  // namespace

QJsonObject keptWallCreationToJson(const KeptWallCreation& creation)
{
    return QJsonObject{
        {QStringLiteral("folderKey"), creation.folderKey},
        {QStringLiteral("wallId"), creation.wallId},
        {QStringLiteral("photosMs"), double(creation.photosMs)},
        {QStringLiteral("createdAt"), double(creation.createdAt.toMSecsSinceEpoch())},
        {QStringLiteral("creatorId"), creation.creatorId},
        {QStringLiteral("creatorName"), creation.creatorName},
        {QStringLiteral("tint"), keptWallOptional(creation.tint)},
        {QStringLiteral("form"), keptWallFormToJson(creation.form)},
    };
}

std::optional<KeptWallCreation> keptWallCreationFromJson(const QJsonObject& json)
{
    KeptWallCreation creation;
    creation.folderKey = json.value(QStringLiteral("folderKey")).toString();
    creation.wallId = json.value(QStringLiteral("wallId")).toString();
    creation.creatorId = json.value(QStringLiteral("creatorId")).toString();
    if (creation.folderKey.isEmpty() || creation.wallId.isEmpty() || creation.creatorId.isEmpty()) return std::nullopt;
    creation.photosMs = qint64(json.value(QStringLiteral("photosMs")).toDouble());
    creation.createdAt = QDateTime::fromMSecsSinceEpoch(qint64(json.value(QStringLiteral("createdAt")).toDouble()));
    creation.creatorName = json.value(QStringLiteral("creatorName")).toString();
    creation.tint = keptWallNumber(json.value(QStringLiteral("tint")));
    creation.form = keptWallFormFromJson(json.value(QStringLiteral("form")).toObject());
    return creation;
}

WallCreation wallCreationOf(const KeptWallCreation& kept)
{
    AppUser creator;
    creator.uid = kept.creatorId;
    creator.displayName = kept.creatorName;
    WallEntity wall = newWallRecord(kept.form, creator, kept.createdAt, {});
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
