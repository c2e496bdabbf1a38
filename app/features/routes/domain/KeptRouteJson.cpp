/*
 * Writes whole route records, text lists and crop backups as JSON values and reads them back. The
 * public functions build on the small helpers in the unnamed namespace, which come in pairs, one
 * writing and one reading, for optional values, times, rectangles, points and stored backups. An
 * optional without a value is written as null, and the reader turns anything of the wrong type
 * back into none. No function here reports an error, so callers have to check the fields they
 * cannot do without.
 */
#include "features/routes/domain/KeptRouteJson.h"

namespace vrex::keptRouteJson {

namespace {

// Null stands for none, which keeps it apart from a text that is set but empty: the empty text is
// written as a string and reads back as set.
QJsonValue keptRouteOptional(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

QJsonValue keptRouteOptional(const std::optional<double>& number)
{
    return number ? QJsonValue(*number) : QJsonValue();
}

// A time that is set but invalid is written as null too, so it reads back as none. Valid times are
// kept as milliseconds since the epoch, and anything finer than a millisecond is lost.
QJsonValue keptRouteTime(const std::optional<QDateTime>& time)
{
    return time && time->isValid() ? QJsonValue(double(time->toMSecsSinceEpoch())) : QJsonValue();
}

std::optional<QString> keptRouteText(const QJsonValue& value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// A number kept as a string, such as "0.5", is not converted: it reads as none.
std::optional<double> keptRouteNumber(const QJsonValue& value)
{
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

std::optional<QDateTime> keptRouteTimeFrom(const QJsonValue& value)
{
    if (!value.isDouble()) return std::nullopt;
    // The result is in local time whatever time zone the written value had. It is the same
    // instant, so comparing the two still finds them equal.
    return QDateTime::fromMSecsSinceEpoch(qint64(value.toDouble()));
}

QJsonObject keptRouteRect(const CropRect& rect)
{
    return QJsonObject{{QStringLiteral("l"), rect.l}, {QStringLiteral("t"), rect.t},
                       {QStringLiteral("r"), rect.r}, {QStringLiteral("b"), rect.b}};
}

CropRect keptRouteRectFrom(const QJsonValue& value)
{
    const QJsonObject json = value.toObject();
    // Missing edges fall back to those of the whole photo: an empty object gives l 0, t 0, r 1, b
    // 1. With 0 for the right and bottom edges, the rectangle would have no area.
    return CropRect{json.value(QStringLiteral("l")).toDouble(0), json.value(QStringLiteral("t")).toDouble(0),
                    json.value(QStringLiteral("r")).toDouble(1), json.value(QStringLiteral("b")).toDouble(1)};
}

QJsonObject keptRoutePoint(const RoutePoint& point)
{
    QJsonObject json{{QStringLiteral("x"), point.x},
                     {QStringLiteral("y"), point.y},
                     {QStringLiteral("type"), holdTypeName(point.type)},
                     {QStringLiteral("size"), holdMarkerSizeName(point.size)},
                     {QStringLiteral("photoIndex"), point.photoIndex}};
    // The key is left out when there is no outline. An outline that is set but empty is written as
    // an empty array, so the two cases stay distinct when read.
    if (point.outline) {
        QJsonArray outline;
        for (double entry : *point.outline) outline.append(entry);
        json.insert(QStringLiteral("outline"), outline);
    }
    return json;
}

RoutePoint keptRoutePointFrom(const QJsonObject& json)
{
    RoutePoint point;
    point.x = json.value(QStringLiteral("x")).toDouble();
    point.y = json.value(QStringLiteral("y")).toDouble();
    point.type = holdTypeFromNameOr(json.value(QStringLiteral("type")).toString());
    // A size name that is unknown or missing becomes medium, so the point is kept rather than
    // dropped.
    point.size = holdMarkerSizeFromName(json.value(QStringLiteral("size")).toString()).value_or(HoldMarkerSize::medium);
    point.photoIndex = json.value(QStringLiteral("photoIndex")).toInt();
    if (json.value(QStringLiteral("outline")).isArray()) {
        QList<double> outline;
        // An entry that is not a number becomes 0 instead of being skipped, so the entries after
        // it keep their positions: 0.1, "x", 0.3 reads as 0.1, 0, 0.3.
        for (const QJsonValue& entry : json.value(QStringLiteral("outline")).toArray()) outline.append(entry.toDouble());
        point.outline = outline;
    }
    return point;
}

QJsonObject keptRouteStoredBackup(const PhotoBackupInfo& backup)
{
    return QJsonObject{{QStringLiteral("url"), backup.url},
                       {QStringLiteral("cropped"), backup.cropped},
                       {QStringLiteral("rect"), keptRouteRect(backup.rect)},
                       {QStringLiteral("until"), double(backup.until)}};
}

PhotoBackupInfo keptRouteStoredBackupFrom(const QJsonObject& json)
{
    // A missing end reads as 0, which storedCropBackup treats as already over for any present-day
    // time.
    return PhotoBackupInfo{json.value(QStringLiteral("url")).toString(), json.value(QStringLiteral("cropped")).toString(),
                           keptRouteRectFrom(json.value(QStringLiteral("rect"))),
                           std::int64_t(json.value(QStringLiteral("until")).toDouble())};
}

}  // namespace

QJsonArray texts(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

QStringList textsFrom(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& entry : value.toArray()) {
        // Entries that are not strings are skipped and later ones move up: "a", 5, "b" reads as
        // "a", "b". Lists that are matched by position, such as photos, rely on having been
        // written by texts(), which puts only strings in. A value that is not an array gives an
        // empty list.
        if (entry.isString()) list.append(entry.toString());
    }
    return list;
}

// Writes every key whether or not its field is set. The keys are matched by spelling alone with
// those in routeFrom, so a field added to one function and not the other is silently lost on the
// way through the file.
QJsonObject route(const ClimbingRoute& route)
{
    QJsonArray points;
    for (const RoutePoint& point : route.points) points.append(keptRoutePoint(point));
    QJsonArray storedBackups;
    for (const PhotoBackupInfo& backup : route.photoBackups) storedBackups.append(keptRouteStoredBackup(backup));
    // 64-bit integers such as `order` pass through a double, which holds whole numbers exactly up
    // to 9,007,199,254,740,992 (2 to the power 53). Present-day times in milliseconds, around
    // 1,700,000,000,000, are far below that.
    return QJsonObject{
        {QStringLiteral("authorGrade"), keptRouteOptional(route.authorGrade)},
        {QStringLiteral("gradeSetAt"), keptRouteTime(route.gradeSetAt)},
        {QStringLiteral("photoBackups"), storedBackups},
        {QStringLiteral("sectorId"), keptRouteOptional(route.sectorId)},
        {QStringLiteral("sectorName"), keptRouteOptional(route.sectorName)},
        {QStringLiteral("order"), double(route.order)},
        {QStringLiteral("id"), route.id},
        {QStringLiteral("wallId"), route.wallId},
        {QStringLiteral("name"), route.name},
        {QStringLiteral("grade"), route.grade},
        {QStringLiteral("description"), keptRouteOptional(route.description)},
        {QStringLiteral("points"), points},
        {QStringLiteral("imageUrls"), texts(route.imageUrls)},
        {QStringLiteral("communityPhotoUrl"), keptRouteOptional(route.communityPhotoUrl)},
        {QStringLiteral("mapX"), keptRouteOptional(route.mapX)},
        {QStringLiteral("mapY"), keptRouteOptional(route.mapY)},
        {QStringLiteral("customMapImageUrl"), keptRouteOptional(route.customMapImageUrl)},
        {QStringLiteral("tags"), texts(route.tags)},
        {QStringLiteral("noMatching"), route.noMatching},
        {QStringLiteral("allFeet"), route.allFeet},
        {QStringLiteral("campus"), route.campus},
        {QStringLiteral("routeDate"), keptRouteTime(route.routeDate)},
        {QStringLiteral("creatorId"), route.creatorId},
        {QStringLiteral("creatorName"), route.creatorName},
        {QStringLiteral("createdAt"), keptRouteTime(route.createdAt)},
        {QStringLiteral("hidden"), route.hidden},
        {QStringLiteral("visibleSince"), keptRouteTime(route.visibleSince)},
        {QStringLiteral("generator"), route.generator},
        {QStringLiteral("templateId"), keptRouteOptional(route.templateId)},
        {QStringLiteral("coAuthorIds"), texts(route.coAuthorIds)},
        {QStringLiteral("coAuthorNames"), texts(route.coAuthorNames)},
    };
}

// Reads a route back field by field. A value that is not an object acts as an empty one, so the
// result has empty texts, empty lists and unset optionals. Callers detect that by testing ids such
// as wallId for emptiness.
ClimbingRoute routeFrom(const QJsonValue& value)
{
    const QJsonObject json = value.toObject();
    // Looks keys up in `json` by reference, so it must not outlive this function. A key that is
    // absent gives an undefined value, which the readers below handle like one of the wrong type.
    const auto field = [&json](const char* key) { return json.value(QLatin1String(key)); };
    ClimbingRoute route;
    route.authorGrade = keptRouteText(field("authorGrade"));
    route.gradeSetAt = keptRouteTimeFrom(field("gradeSetAt"));
    // An entry that is not an object is not skipped: it becomes a backup with empty URLs, the
    // whole-photo rectangle and an end of 0.
    for (const QJsonValue& backup : field("photoBackups").toArray()) {
        route.photoBackups.append(keptRouteStoredBackupFrom(backup.toObject()));
    }
    route.sectorId = keptRouteText(field("sectorId"));
    route.sectorName = keptRouteText(field("sectorName"));
    route.order = std::int64_t(field("order").toDouble());
    route.id = field("id").toString();
    route.wallId = field("wallId").toString();
    route.name = field("name").toString();
    route.grade = field("grade").toString();
    route.description = keptRouteText(field("description"));
    // As with the backups, a malformed entry still yields a point, placed at 0, 0 on photo 0, so
    // the number of points stays the same.
    for (const QJsonValue& point : field("points").toArray()) route.points.append(keptRoutePointFrom(point.toObject()));
    route.imageUrls = textsFrom(field("imageUrls"));
    route.communityPhotoUrl = keptRouteText(field("communityPhotoUrl"));
    route.mapX = keptRouteNumber(field("mapX"));
    route.mapY = keptRouteNumber(field("mapY"));
    route.customMapImageUrl = keptRouteText(field("customMapImageUrl"));
    route.tags = textsFrom(field("tags"));
    route.noMatching = field("noMatching").toBool();
    route.allFeet = field("allFeet").toBool();
    route.campus = field("campus").toBool();
    route.routeDate = keptRouteTimeFrom(field("routeDate"));
    route.creatorId = field("creatorId").toString();
    route.creatorName = field("creatorName").toString();
    // createdAt is not optional in the record, so none becomes an invalid QDateTime. keptRouteTime
    // writes such a time as null, which makes the round trip consistent.
    route.createdAt = keptRouteTimeFrom(field("createdAt")).value_or(QDateTime());
    route.hidden = field("hidden").toBool();
    route.visibleSince = keptRouteTimeFrom(field("visibleSince"));
    route.generator = field("generator").toBool();
    route.templateId = keptRouteText(field("templateId"));
    route.coAuthorIds = textsFrom(field("coAuthorIds"));
    route.coAuthorNames = textsFrom(field("coAuthorNames"));
    return route;
}

QJsonArray backups(const std::vector<PhotoBackupDraft>& backups)
{
    QJsonArray list;
    for (const PhotoBackupDraft& backup : backups) {
        // An end that is not set is written as null and not as a number, because keptRouteBackups
        // and photoBackupEntries replace only a missing end with the default expiry. A 0 would
        // count as set.
        list.append(QJsonObject{{QStringLiteral("url"), backup.url},
                                {QStringLiteral("rect"), keptRouteRect(backup.rect)},
                                {QStringLiteral("croppedPath"), backup.croppedPath},
                                {QStringLiteral("until"), backup.until ? QJsonValue(double(*backup.until)) : QJsonValue()}});
    }
    return list;
}

std::vector<PhotoBackupDraft> backupsFrom(const QJsonValue& value)
{
    std::vector<PhotoBackupDraft> list;
    for (const QJsonValue& entry : value.toArray()) {
        const QJsonObject json = entry.toObject();
        PhotoBackupDraft backup;
        backup.url = json.value(QStringLiteral("url")).toString();
        backup.rect = keptRouteRectFrom(json.value(QStringLiteral("rect")));
        backup.croppedPath = json.value(QStringLiteral("croppedPath")).toString();
        if (const auto until = keptRouteNumber(json.value(QStringLiteral("until")))) backup.until = std::int64_t(*until);
        list.push_back(std::move(backup));
    }
    return list;
}

}  // namespace vrex::keptRouteJson
