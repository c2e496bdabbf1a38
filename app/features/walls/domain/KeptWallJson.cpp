/*
 * Converts the shared parts of kept wall saves to JSON and back. Each writer has a reader that
 * uses the same keys, and the readers are built on text and number, which check the type before
 * taking a value. A damaged entry therefore costs that entry or field, not the whole list. Absent
 * values are written as null, which both helpers read back as none.
 */
#include "features/walls/domain/KeptWallJson.h"

#include <QDateTime>

namespace vrex::keptWallJson {

namespace {

QJsonObject keptSectorToJson(const WallSector& sector)
{
    return QJsonObject{
        {QStringLiteral("id"), sector.id},
        {QStringLiteral("name"), sector.name},
        {QStringLiteral("createdAt"),
         sector.createdAt ? QJsonValue(double(sector.createdAt->toMSecsSinceEpoch())) : QJsonValue()},
        {QStringLiteral("creatorId"), optional(sector.creatorId)},
        {QStringLiteral("imageUrl"), optional(sector.imageUrl)},
    };
}

// A sector without an id or name is still kept, with empty texts; only its optional fields can
// come back as none.
WallSector keptSectorFromJson(const QJsonObject& json)
{
    WallSector sector;
    sector.id = json.value(QStringLiteral("id")).toString();
    sector.name = json.value(QStringLiteral("name")).toString();
    if (const auto ms = number(json.value(QStringLiteral("createdAt")))) {
        sector.createdAt = QDateTime::fromMSecsSinceEpoch(qint64(*ms));
    }
    sector.creatorId = text(json.value(QStringLiteral("creatorId")));
    sector.imageUrl = text(json.value(QStringLiteral("imageUrl")));
    return sector;
}

}  // namespace

QJsonValue optional(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue optional(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

// An empty text is still a text: "" reads back as a present, empty value, and only null, a missing
// key or another type gives none. Callers can thus tell a blank value from an absent one.
std::optional<QString> text(const QJsonValue& value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<double> number(const QJsonValue& value)
{
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

QJsonArray sectors(const std::vector<WallSector>& sectors)
{
    QJsonArray list;
    for (const WallSector& sector : sectors) list.append(keptSectorToJson(sector));
    return list;
}

// A value that is not an array, a missing key included, gives an empty list.
std::vector<WallSector> sectorsFrom(const QJsonValue& value)
{
    std::vector<WallSector> list;
    for (const QJsonValue& sector : value.toArray()) {
        if (sector.isObject()) list.push_back(keptSectorFromJson(sector.toObject()));
    }
    return list;
}

QJsonArray photos(const std::vector<WallPhotoDraft>& photos)
{
    QJsonArray list;
    for (const WallPhotoDraft& photo : photos) {
        // The address is looked at first, so a photo with both an address and a file is written by
        // its address alone. A photo with neither is left out.
        if (photo.url) {
            list.append(QJsonObject{{QStringLiteral("url"), *photo.url}});
        } else if (photo.file) {
            list.append(QJsonObject{{QStringLiteral("file"), *photo.file}});
        }
    }
    return list;
}

std::vector<WallPhotoDraft> photosFrom(const QJsonValue& value)
{
    std::vector<WallPhotoDraft> list;
    for (const QJsonValue& entry : value.toArray()) {
        // An entry that is not an object becomes an empty one here, fails both lookups below and
        // is dropped, while the photos around it keep their order.
        const QJsonObject photo = entry.toObject();
        if (const auto url = text(photo.value(QStringLiteral("url")))) {
            list.push_back(WallPhotoDraft::ofUrl(*url));
        } else if (const auto file = text(photo.value(QStringLiteral("file")))) {
            list.push_back(WallPhotoDraft::ofFile(*file));
        }
    }
    return list;
}

QJsonObject textMap(const QMap<QString, QString>& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) object.insert(it.key(), it.value());
    return object;
}

QMap<QString, QString> textMapFrom(const QJsonValue& value)
{
    QMap<QString, QString> map;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString()) map.insert(it.key(), it.value().toString());
    }
    return map;
}

QJsonArray texts(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

QStringList textsFrom(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& entry : value.toArray()) {
        if (entry.isString()) list.append(entry.toString());
    }
    return list;
}

}  // namespace vrex::keptWallJson
