/*
 * Turns a wall edit from form state into a record that can be stored, and that record into the
 * request the repository gets. keptWallEditOf compares the opened wall with the draft; the JSON
 * pair stores the result and reads it back; wallEditOf then builds the save from the record alone,
 * without the live wall. If the edit is handed back instead, givenBackPhotos merges its photos
 * with those the wall has now. A field added to the record needs a line in both JSON functions, or
 * it is lost between writing and reading.
 */
#include "features/walls/domain/KeptWallEdit.h"

#include "core/walls/WallRepository.h"
#include "features/walls/domain/KeptWallJson.h"

#include <QSet>

namespace vrex {

namespace {

QJsonObject keptEditFormToJson(const EditWallForm& form)
{
    QJsonObject json;
    keptWallJson::putFormFields(json, form);
    return json;
}

EditWallForm keptEditFormFromJson(const QJsonObject& json)
{
    EditWallForm form;
    keptWallJson::takeFormFields(json, form);
    return form;
}

}  // namespace

// Does not fill folderKey, editorId or uploadsMs. The caller has to set the first two before the
// record is written, because keptWallEditFromJson refuses a record in which either is empty.
KeptWallEdit keptWallEditOf(const WallEntity& opened, const EditWallDraft& draft, const std::optional<QString>& placeId,
                            const std::optional<QString>& mapFile)
{
    KeptWallEdit edit;
    edit.wallId = opened.id;
    edit.creatorId = opened.creatorId;
    edit.creatorName = opened.creatorName;
    edit.createdAt = opened.createdAt;
    edit.routeCount = opened.routeCount;
    edit.district = opened.district;
    edit.tint = opened.tint;
    edit.openedSectors = opened.sectors;
    edit.openedMapUrl = opened.mapImageUrl;
    edit.form = draft.form;
    edit.placeText = draft.placeText;
    edit.placeId = placeId;
    edit.photos = draft.photos;
    // Removed photos are found by comparison, not recorded as the person works: an address the
    // wall opened with that no draft photo still carries was taken out. Opened with a, b, c and a
    // draft of c, a and a picked file, only b is removed, since a changed order does not count.
    QSet<QString> kept;
    for (const WallPhotoDraft& photo : draft.photos) {
        if (photo.url) kept.insert(*photo.url);
    }
    for (const QString& url : openingPhotoUrls(opened)) {
        if (!kept.contains(url)) edit.removedPhotoUrls.append(url);
    }
    // Removal wins over a picked file, so a record made here never holds both a map file and
    // mapRemoved.
    edit.mapFile = draft.mapRemoved ? std::nullopt : mapFile;
    edit.mapRemoved = draft.mapRemoved;
    return edit;
}

QJsonObject keptWallEditToJson(const KeptWallEdit& edit)
{
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53, far above any
    // present-day time in milliseconds. An invalid createdAt is written as null, so that it reads
    // back as invalid and not as a date in 1970.
    return QJsonObject{
        {QStringLiteral("folderKey"), edit.folderKey},
        {QStringLiteral("wallId"), edit.wallId},
        {QStringLiteral("editorId"), edit.editorId},
        {QStringLiteral("uploadsMs"), double(edit.uploadsMs)},
        {QStringLiteral("creatorId"), edit.creatorId},
        {QStringLiteral("creatorName"), edit.creatorName},
        {QStringLiteral("createdAt"), edit.createdAt.isValid() ? QJsonValue(double(edit.createdAt.toMSecsSinceEpoch())) : QJsonValue()},
        {QStringLiteral("routeCount"), double(edit.routeCount)},
        {QStringLiteral("district"), keptWallJson::optional(edit.district)},
        {QStringLiteral("tint"), keptWallJson::optional(edit.tint)},
        {QStringLiteral("openedSectors"), keptWallJson::sectors(edit.openedSectors)},
        {QStringLiteral("openedMapUrl"), keptWallJson::optional(edit.openedMapUrl)},
        {QStringLiteral("form"), keptEditFormToJson(edit.form)},
        {QStringLiteral("placeText"), edit.placeText},
        {QStringLiteral("placeId"), keptWallJson::optional(edit.placeId)},
        {QStringLiteral("photos"), keptWallJson::photos(edit.photos)},
        {QStringLiteral("removedPhotos"), keptWallJson::texts(edit.removedPhotoUrls)},
        {QStringLiteral("mapFile"), keptWallJson::optional(edit.mapFile)},
        {QStringLiteral("mapRemoved"), edit.mapRemoved},
    };
}

std::optional<KeptWallEdit> keptWallEditFromJson(const QJsonObject& json)
{
    KeptWallEdit edit;
    edit.folderKey = json.value(QStringLiteral("folderKey")).toString();
    edit.wallId = json.value(QStringLiteral("wallId")).toString();
    edit.editorId = json.value(QStringLiteral("editorId")).toString();
    // A missing key or a value of another type reads as an empty text, so this one test also
    // covers those. Everything after it falls back to a default instead of failing the record.
    if (edit.folderKey.isEmpty() || edit.wallId.isEmpty() || edit.editorId.isEmpty()) return std::nullopt;
    edit.uploadsMs = qint64(json.value(QStringLiteral("uploadsMs")).toDouble());
    edit.creatorId = json.value(QStringLiteral("creatorId")).toString();
    edit.creatorName = json.value(QStringLiteral("creatorName")).toString();
    if (const auto ms = keptWallJson::number(json.value(QStringLiteral("createdAt")))) {
        edit.createdAt = QDateTime::fromMSecsSinceEpoch(qint64(*ms), Qt::UTC);
    }
    edit.routeCount = std::int64_t(json.value(QStringLiteral("routeCount")).toDouble());
    edit.district = keptWallJson::text(json.value(QStringLiteral("district")));
    edit.tint = keptWallJson::number(json.value(QStringLiteral("tint")));
    edit.openedSectors = keptWallJson::sectorsFrom(json.value(QStringLiteral("openedSectors")));
    edit.openedMapUrl = keptWallJson::text(json.value(QStringLiteral("openedMapUrl")));
    edit.form = keptEditFormFromJson(json.value(QStringLiteral("form")).toObject());
    edit.placeText = json.value(QStringLiteral("placeText")).toString();
    edit.placeId = keptWallJson::text(json.value(QStringLiteral("placeId")));
    edit.photos = keptWallJson::photosFrom(json.value(QStringLiteral("photos")));
    edit.removedPhotoUrls = keptWallJson::textsFrom(json.value(QStringLiteral("removedPhotos")));
    edit.mapFile = keptWallJson::text(json.value(QStringLiteral("mapFile")));
    edit.mapRemoved = json.value(QStringLiteral("mapRemoved")).toBool(false);
    return edit;
}

WallEdit wallEditOf(const KeptWallEdit& kept)
{
    // Only the fields the edit kept are filled in. The sectors and map address the form opened
    // with are not put on this wall; they travel beside the record, in openedSectors and
    // openedMapUrl.
    WallEntity opened;
    opened.id = kept.wallId;
    opened.creatorId = kept.creatorId;
    opened.creatorName = kept.creatorName;
    opened.createdAt = kept.createdAt;
    opened.routeCount = kept.routeCount;
    opened.district = kept.district;
    opened.tint = kept.tint;
    return WallEdit{.record = editedWallRecord(opened, kept.form, {}, kept.placeId, std::nullopt),
                    .photos = kept.photos,
                    .removedPhotoUrls = kept.removedPhotoUrls,
                    .openedSectors = kept.openedSectors,
                    .openedMapUrl = kept.openedMapUrl,
                    .mapFile = kept.mapFile,
                    .mapRemoved = kept.mapRemoved,
                    .uploadsMs = kept.uploadsMs};
}

std::vector<WallPhotoDraft> givenBackPhotos(const KeptWallEdit& edit, const WallEntity& now)
{
    // Picked files have no address yet, so only the addresses take part in the merge, while the
    // full list with its files keeps its order.
    QStringList urls;
    for (const WallPhotoDraft& photo : edit.photos) {
        if (photo.url) urls.append(*photo.url);
    }
    std::vector<WallPhotoDraft> photos = edit.photos;
    const QStringList merged = photosKeepingLaterAdds(urls, edit.removedPhotoUrls, openingPhotoUrls(now));
    // Starting at urls.size() relies on the merged list beginning with the edit's own addresses.
    // With photos a, file, b, with c removed and the wall now holding a, b, c, d, merged is a, b,
    // d and the result is a, file, b, d.
    for (qsizetype i = urls.size(); i < merged.size(); ++i) photos.push_back(WallPhotoDraft::ofUrl(merged.at(i)));
    return photos;
}

}  // namespace vrex
