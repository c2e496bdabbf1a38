/*
 * Converts a climbing route between its stored map and the typed object, and answers questions
 * about its authorship and origin. Reading is lenient: wrongly typed or missing fields fall back
 * to empty values instead of failing the route. The delicate part is the photo list, because holds
 * refer to photos by index: reading merges the community photo in, and writing takes it out again,
 * both without shifting a photo that a hold uses. Co-author ids and names are parallel lists
 * matched by position.
 */
#include "core/routes/ClimbingRoute.h"

#include "core/data/OutdoorGrade.h"
#include "core/data/WallSpace.h"
#include "core/utils/FsParse.h"
#include "platform/clock/Clock.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// Only a stored timestamp (or a date-time of a map built locally) counts; in local time.
std::optional<QDateTime> climbingRouteTimestamp(const Value& value)
{
    // The type is checked before parsing, so a date stored as text is refused here, whatever the
    // parser could make of it.
    if (!value.is<firestore::Timestamp>() && !value.is<QDateTime>()) return std::nullopt;
    std::optional<QDateTime> time = FsParse::dateOrNull(value);
    if (!time || !time->isValid()) return std::nullopt;
    return time->toLocalTime();
}

// Tries a timestamp, then text that parses as a date, and last the current time, so the result is
// a usable date even when the field is missing. The fallback comes from the application's clock,
// so it follows a replaced clock.
QDateTime climbingRouteCreatedAt(const Value& value)
{
    if (auto time = climbingRouteTimestamp(value)) return *time;
    if (value.is<QString>()) {
        if (auto parsed = FsParse::dateOrNull(value); parsed && parsed->isValid()) return parsed->toLocalTime();
    }
    return clock::Clock::current().now().toLocalTime();
}

// Only a stored boolean true counts; a number 1 or the text "true" reads as false.
bool climbingRouteFlag(const Value& value) { return value.is<bool>() && *value.getIf<bool>(); }

// A position on the plan: a number or numeric text; NaN and infinities are no position.
std::optional<double> climbingRouteMapCoordinate(const Value& value)
{
    std::optional<double> number = FsParse::doubleOrNull(value);
    if (number && !std::isfinite(*number)) return std::nullopt;
    return number;
}

// The stored photo list with the community photo merged in.
QStringList climbingRoutePhotos(const ValueMap& data, const std::optional<QString>& communityPhoto)
{
    QStringList photos;
    const Value& stored = data.value(QStringLiteral("imageUrls"));
    // A stored list wins even when it is empty; the single imageUrl is read only if there is no
    // list at all.
    if (stored.toList()) {
        photos = FsParse::stringList(stored);
    } else if (auto legacy = FsParse::nonEmpty(data.value(QStringLiteral("imageUrl")))) {
        photos << *legacy;
    }
    if (!communityPhoto) return photos;
    // Counted before invalid holds are dropped: the indices were written against this list.
    const ValueList* points = data.value(QStringLiteral("points")).toList();
    const bool hasHolds = points && !points->empty();
    if (hasHolds) {
        // Appended, so that the holds' photo indices keep pointing at the same photos.
        if (!photos.contains(*communityPhoto)) photos << *communityPhoto;
        return photos;
    }
    // Without holds no index can break, so the community photo moves to the front and its other
    // copies go. With c as the community photo, [a, c, b] becomes [c, a, b]; with holds the same
    // list would stay as it is, and [a, b] would become [a, b, c].
    QStringList ordered{*communityPhoto};
    for (const QString& url : std::as_const(photos)) {
        if (url != *communityPhoto) ordered << url;
    }
    return ordered;
}

// Turns an absent value into an empty Value, so the key is still written.
Value climbingRouteOrNull(const std::optional<QString>& text) { return text ? Value(*text) : Value(); }
Value climbingRouteOrNull(const std::optional<double>& number) { return number ? Value(*number) : Value(); }

ValueList climbingRouteTextList(const QStringList& texts)
{
    ValueList list;
    list.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts) list.emplace_back(text);
    return list;
}

}  // namespace

QString ClimbingRoute::generatedTag() { return QStringLiteral("✨"); }

ClimbingRoute ClimbingRoute::fromMap(const QString& id, const ValueMap& data)
{
    // Keys as literals: a wall reads hundreds of routes at once, and literals cost no allocation.
    const auto field = [&data](const QString& key) -> const Value& { return data.value(key); };
    ClimbingRoute route;
    // The author's grade is read only when the grade is set by votes; otherwise it stays empty
    // even if the document has one.
    if (climbingRouteFlag(field(QStringLiteral("gradeByVotes")))) route.authorGrade = FsParse::nonEmpty(field(QStringLiteral("authorGrade")));
    route.gradeSetAt = climbingRouteTimestamp(field(QStringLiteral("gradeSetAt")));
    route.photoBackups = PhotoBackupInfo::listFrom(field(QStringLiteral("photoBackups")));
    route.sectorId = FsParse::nonEmpty(field(QStringLiteral("sectorId")));
    route.sectorName = FsParse::nonEmpty(field(QStringLiteral("sectorName")));
    route.order = FsParse::integer(field(QStringLiteral("order")), 0);
    route.id = id;
    route.wallId = FsParse::string(field(QStringLiteral("wallId")));
    route.name = FsParse::string(field(QStringLiteral("name")));
    route.grade = FsParse::string(field(QStringLiteral("grade")));
    // Must come after the grade is read, as it replaces the stored text with the converted one for
    // outdoor routes.
    if (isOutdoorId(id)) route.grade = vrexGradeOf(route.grade);
    route.description = FsParse::stringOrNull(field(QStringLiteral("description")));
    route.points = RoutePoint::listFrom(field(QStringLiteral("points")));
    route.communityPhotoUrl = FsParse::nonEmpty(field(QStringLiteral("communityPhotoUrl")));
    // Needs communityPhotoUrl from the line above. It gets the raw map because it counts the
    // stored points, not the parsed ones.
    route.imageUrls = climbingRoutePhotos(data, route.communityPhotoUrl);
    route.mapX = climbingRouteMapCoordinate(field(QStringLiteral("mapX")));
    route.mapY = climbingRouteMapCoordinate(field(QStringLiteral("mapY")));
    route.customMapImageUrl = FsParse::nonEmpty(field(QStringLiteral("customMapImageUrl")));
    route.tags = FsParse::stringList(field(QStringLiteral("tags")));
    route.noMatching = climbingRouteFlag(field(QStringLiteral("noMatching")));
    route.allFeet = climbingRouteFlag(field(QStringLiteral("allFeet")));
    route.campus = climbingRouteFlag(field(QStringLiteral("campus")));
    // Unlike the timestamps, the date is kept as parsed, without conversion to local time.
    if (auto date = FsParse::dateOrNull(field(QStringLiteral("routeDate"))); date && date->isValid()) route.routeDate = *date;
    route.creatorId = FsParse::string(field(QStringLiteral("creatorId")));
    route.creatorName = FsParse::personName(field(QStringLiteral("creatorName")));
    route.createdAt = climbingRouteCreatedAt(field(QStringLiteral("createdAt")));
    route.hidden = climbingRouteFlag(field(QStringLiteral("hidden")));
    route.visibleSince = climbingRouteTimestamp(field(QStringLiteral("visibleSince")));
    route.generator = climbingRouteFlag(field(QStringLiteral("generator")));
    route.templateId = FsParse::nonEmpty(field(QStringLiteral("templateId")));
    route.coAuthorIds = FsParse::stringList(field(QStringLiteral("coAuthorIds")));
    route.coAuthorNames = FsParse::personNames(field(QStringLiteral("coAuthorNames")));
    return route;
}

// Writes a subset of what fromMap reads: order, hidden, visibleSince, gradeSetAt, authorGrade,
// photoBackups and communityPhotoUrl are not in the result. Replacing a whole document with this
// map would therefore drop them.
ValueMap ClimbingRoute::toMap() const
{
    QStringList photos = imageUrls;
    // The community photo is shown among the route's photos but is not the route's own: it is left
    // out, except where dropping it would shift the photo a hold points at (a hold on it or past it),
    // or where the route took it as its own first photo.
    if (communityPhotoUrl && !(!points.isEmpty() && !imageUrls.isEmpty() && imageUrls.first() == *communityPhotoUrl)) {
        // Holds the highest photo index in use, or -1 without holds, in which case each copy of
        // the community photo is dropped. For photos [a, c] with c from the community, a hold on 0
        // gives [a], since 1 > 0; a hold on 1 keeps [a, c].
        int lastHeldPhoto = -1;
        for (const RoutePoint& point : points) lastHeldPhoto = std::max(lastHeldPhoto, point.photoIndex);
        photos.clear();
        for (qsizetype i = 0; i < imageUrls.size(); ++i) {
            if (imageUrls.at(i) == *communityPhotoUrl && i > lastHeldPhoto) continue;
            photos << imageUrls.at(i);
        }
    }

    ValueMap map;
    // The sector keys, like generator, templateId and the co-authors below, are left out when
    // unset, while description, map position, custom map image and date are written with an empty
    // value.
    if (sectorId) map.insert(QStringLiteral("sectorId"), *sectorId);
    if (sectorName) map.insert(QStringLiteral("sectorName"), *sectorName);
    map.insert(QStringLiteral("wallId"), wallId);
    map.insert(QStringLiteral("name"), name);
    map.insert(QStringLiteral("grade"), grade);
    map.insert(QStringLiteral("description"), climbingRouteOrNull(description));
    ValueList pointMaps;
    pointMaps.reserve(static_cast<std::size_t>(points.size()));
    for (const RoutePoint& point : points) pointMaps.emplace_back(point.toMap());
    map.insert(QStringLiteral("points"), std::move(pointMaps));
    map.insert(QStringLiteral("imageUrls"), climbingRouteTextList(photos));
    map.insert(QStringLiteral("mapX"), climbingRouteOrNull(mapX));
    map.insert(QStringLiteral("mapY"), climbingRouteOrNull(mapY));
    map.insert(QStringLiteral("customMapImageUrl"), climbingRouteOrNull(customMapImageUrl));
    map.insert(QStringLiteral("tags"), climbingRouteTextList(tags));
    map.insert(QStringLiteral("noMatching"), noMatching);
    map.insert(QStringLiteral("allFeet"), allFeet);
    map.insert(QStringLiteral("campus"), campus);
    map.insert(QStringLiteral("routeDate"),
               routeDate ? Value(routeDate->toString(Qt::ISODateWithMs)) : Value());
    map.insert(QStringLiteral("creatorId"), creatorId);
    map.insert(QStringLiteral("creatorName"), creatorName);
    map.insert(QStringLiteral("createdAt"), firestore::Timestamp::fromDateTime(createdAt));
    if (generator) map.insert(QStringLiteral("generator"), true);
    if (templateId) map.insert(QStringLiteral("templateId"), *templateId);
    // Names go out only together with ids, as a name without an id at its position has no meaning.
    if (!coAuthorIds.isEmpty()) {
        map.insert(QStringLiteral("coAuthorIds"), climbingRouteTextList(coAuthorIds));
        map.insert(QStringLiteral("coAuthorNames"), climbingRouteTextList(coAuthorNames));
    }
    return map;
}

// Works on a copy, so this route stays unchanged. An unset change means "keep", which is why
// removing the date needs a flag of its own.
ClimbingRoute ClimbingRoute::copyWith(const Changes& changes) const
{
    ClimbingRoute route = *this;
    if (changes.name) route.name = *changes.name;
    if (changes.grade) route.grade = *changes.grade;
    if (changes.description) route.description = *changes.description;
    if (changes.points) route.points = *changes.points;
    if (changes.imageUrls) route.imageUrls = *changes.imageUrls;
    // A position can be moved this way but not removed, since an unset coordinate keeps the old
    // one.
    if (changes.mapX) route.mapX = changes.mapX;
    if (changes.mapY) route.mapY = changes.mapY;
    if (changes.tags) route.tags = *changes.tags;
    if (changes.noMatching) route.noMatching = *changes.noMatching;
    if (changes.allFeet) route.allFeet = *changes.allFeet;
    if (changes.campus) route.campus = *changes.campus;
    // Clearing wins if a new date is given as well.
    if (changes.clearRouteDate) {
        route.routeDate.reset();
    } else if (changes.routeDate) {
        route.routeDate = changes.routeDate;
    }
    if (changes.creatorId) route.creatorId = *changes.creatorId;
    if (changes.creatorName) route.creatorName = *changes.creatorName;
    // Ids and names are replaced independently, so a caller changing one list should pass the
    // other too, or names end up beside the wrong ids.
    if (changes.coAuthorIds) route.coAuthorIds = *changes.coAuthorIds;
    if (changes.coAuthorNames) route.coAuthorNames = *changes.coAuthorNames;
    if (changes.sectorId) route.sectorId = changes.sectorId;
    if (changes.sectorName) route.sectorName = changes.sectorName;
    return route;
}

// Either mark is enough: the stored flag, or the tag for routes that carry no flag.
bool ClimbingRoute::isGenerated() const { return generator || tags.contains(generatedTag()); }

QList<RouteCoAuthor> ClimbingRoute::coAuthors() const
{
    QList<RouteCoAuthor> result;
    result.reserve(coAuthorIds.size());
    for (qsizetype i = 0; i < coAuthorIds.size(); ++i) {
        // The ids decide the length: three ids with two names give a third co-author with an empty
        // name, and surplus names are ignored.
        result.push_back(RouteCoAuthor{coAuthorIds.at(i), i < coAuthorNames.size() ? coAuthorNames.at(i) : QString()});
    }
    return result;
}

bool ClimbingRoute::isAuthor(const QString& uid) const
{
    // Without this check an empty uid would match a route whose creatorId is empty and count as
    // its author.
    if (uid.isEmpty()) return false;
    return uid == creatorId || coAuthorIds.contains(uid);
}

}  // namespace vrex
