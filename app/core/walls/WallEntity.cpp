/*
 * Converts walls between their stored map form and typed values, and answers which cover, place or
 * sector a wall offers. Reading is tolerant: fromMap passes each field through a helper that
 * accepts certain types, falls back to an older key or leaves the value out, so one bad field does
 * not reject the wall. The methods below it then rely on what reading has cleaned up, such as
 * sectors with an id and cover maps without blanks. toMap writes a smaller set of fields than
 * fromMap reads. The free functions at the end choose header photos and a child cover from lists
 * given by the caller.
 */
#include "core/walls/WallEntity.h"

#include "core/data/WallSpace.h"
#include "core/utils/FsParse.h"
#include "platform/clock/Clock.h"

#include <algorithm>
#include <cmath>

namespace vrex {

const QString& defaultWallCountry()
{
    static const QString country = QStringLiteral("Slovensko");
    return country;
}

namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// The last millisecond a stored timestamp can hold (9999-12-31T23:59:59.999Z).
constexpr std::int64_t wallEntityMaxDateMs = 253402300799999;
// A sector stays removable for 72 hours: up to 259,199,999,999 µs after its creation.
constexpr std::int64_t wallSectorRemovalWindowUs = 259'199'999'999;

// The value under the key, or under the older key when the first is missing or null.
const Value& wallEntityField(const ValueMap& data, const QString& key, const QString& olderKey)
{
    // Just a missing or null value leads to the older key. An empty list or empty text under the
    // newer key counts as present and hides the older one.
    const Value& value = data.value(key);
    return value.isNull() ? data.value(olderKey) : value;
}

QDateTime wallEntityReadTime()
{
    return clock::Clock::current().now().toLocalTime();
}

// Only a stored timestamp (or a date-time of a map built locally) counts.
std::optional<QDateTime> wallEntityTimestamp(const Value& value)
{
    if (value.is<firestore::Timestamp>() || value.is<QDateTime>()) return FsParse::dateOrNull(value);
    return std::nullopt;
}

QDateTime wallEntityCreatedAt(const Value& value)
{
    // Text is accepted here, unlike for visibleSince, but a plain number is not. Whatever cannot
    // be read becomes the current time, so such a wall looks newly created at each read until a
    // date is stored.
    if (auto time = wallEntityTimestamp(value)) return *time;
    if (const auto* text = value.getIf<QString>()) {
        if (auto parsed = FsParse::dateOrNull(Value(text->trimmed())); parsed && parsed->isValid()) return *parsed;
    }
    return wallEntityReadTime();
}

// A trimmed, non-blank text; any other type gives none.
std::optional<QString> wallEntityTrimmedText(const Value& value)
{
    const auto* text = value.getIf<QString>();
    if (!text) return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

std::optional<double> wallEntityCoordinate(const Value& value, double limit)
{
    double number = 0;
    if (const auto* i = value.getIf<std::int64_t>()) {
        number = static_cast<double>(*i);
    } else if (const auto* d = value.getIf<double>()) {
        number = *d;
    } else {
        return std::nullopt;
    }
    // NaN needs its own test, since both range comparisons are false for it. The limits themselves
    // pass: a latitude of 90 is kept, 90.1 is dropped.
    if (std::isnan(number) || number < -limit || number > limit) return std::nullopt;
    return number;
}

QMap<QString, QString> wallEntityTextMap(const Value& value)
{
    QMap<QString, QString> result;
    if (const ValueMap* map = value.toMap()) {
        // Entries are kept even when their text is empty, and nothing is trimmed, in contrast to
        // the URL maps below.
        for (const auto& [key, entry] : *map) result.insert(key, FsParse::string(entry));
    }
    return result;
}

// Entries whose value is not blank, trimmed.
QMap<QString, QString> wallEntityUrlMap(const Value& value)
{
    QMap<QString, QString> result;
    if (const ValueMap* map = value.toMap()) {
        for (const auto& [key, entry] : *map) {
            QString text = FsParse::string(entry).trimmed();
            // Leaving blanks out lets sectorCoverUrl take any entry it finds as a cover, without a
            // second test.
            if (!text.isEmpty()) result.insert(key, text);
        }
    }
    return result;
}

std::optional<QDateTime> wallSectorCreatedAt(const Value& value)
{
    std::optional<std::int64_t> ms;
    // Sector times are stored as milliseconds, the form WallSector::toMap writes, so a timestamp
    // value is not accepted here. Zero and negative numbers count as no date.
    if (value.is<std::int64_t>() || value.is<double>() || value.is<QString>()) ms = FsParse::intOrNull(value);
    if (!ms || *ms <= 0 || *ms > wallEntityMaxDateMs) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms).toLocalTime();
}

void wallEntityAppendUnique(QStringList& list, const QString& url)
{
    // The first occurrence keeps its place, so the order of the calls is the order of preference.
    if (!url.isEmpty() && !list.contains(url)) list << url;
}

}  // namespace

// ---- WallSector ----

std::vector<WallSector> WallSector::listFrom(const Value& value)
{
    std::vector<WallSector> sectors;
    const ValueList* list = value.toList();
    if (!list) return sectors;
    for (const Value& element : *list) {
        const ValueMap* map = element.toMap();
        if (!map) continue;
        WallSector sector;
        sector.id = FsParse::string(map->value(QStringLiteral("id")));
        // A sector is looked up and matched to its covers by id, so one without an id is dropped.
        // Repeated ids stay in the list, and sectorById then returns the first.
        if (sector.id.isEmpty()) continue;
        sector.name = FsParse::string(map->value(QStringLiteral("name")));
        sector.createdAt = wallSectorCreatedAt(map->value(QStringLiteral("createdAt")));
        sector.creatorId = FsParse::nonEmpty(map->value(QStringLiteral("creatorId")));
        sector.imageUrl = FsParse::nonEmpty(map->value(QStringLiteral("imageUrl")));
        sectors.push_back(std::move(sector));
    }
    return sectors;
}

ValueMap WallSector::toMap() const
{
    ValueMap map;
    map.insert(QStringLiteral("id"), id);
    map.insert(QStringLiteral("name"), name);
    // Optional values are left out when unset, not written as null.
    if (createdAt) map.insert(QStringLiteral("createdAt"), createdAt->toMSecsSinceEpoch());
    if (creatorId) map.insert(QStringLiteral("creatorId"), *creatorId);
    if (imageUrl) map.insert(QStringLiteral("imageUrl"), *imageUrl);
    return map;
}

bool WallSector::removableAt(const QDateTime& time) const
{
    if (!createdAt || !createdAt->isValid() || !time.isValid()) return false;
    // Exactly 72 hours gives 259,200,000,000 µs, one more than the window, so it is too late; one
    // millisecond earlier gives 259,199,999,000 and still passes. A creation time in the future
    // gives a negative span and counts as removable. Dates within the range accepted on reading
    // cannot overflow the multiplication.
    const std::int64_t elapsedUs = (time.toMSecsSinceEpoch() - createdAt->toMSecsSinceEpoch()) * 1000;
    return elapsedUs <= wallSectorRemovalWindowUs;
}

// ---- WikiPhoto ----

std::vector<WikiPhoto> WikiPhoto::listFrom(const Value& value)
{
    std::vector<WikiPhoto> photos;
    const ValueList* list = value.toList();
    if (!list) return photos;
    for (const Value& element : *list) {
        const ValueMap* map = element.toMap();
        if (!map) continue;
        WikiPhoto photo;
        photo.url = FsParse::string(map->value(QStringLiteral("url"))).trimmed();
        // The comparison is case-sensitive and runs after trimming, so surrounding spaces are
        // harmless but a plain http address drops the whole photo.
        if (photo.url.isEmpty() || !photo.url.startsWith(QLatin1String("https://"))) continue;
        photo.author = FsParse::string(map->value(QStringLiteral("author")));
        photo.license = FsParse::string(map->value(QStringLiteral("license")));
        photo.page = FsParse::nonEmpty(map->value(QStringLiteral("page")));
        photos.push_back(std::move(photo));
    }
    return photos;
}

QString WikiPhoto::credit() const
{
    // The separator appears just between two non-blank parts; with both blank the credit is empty.
    QStringList parts;
    if (const QString a = author.trimmed(); !a.isEmpty()) parts << a;
    if (const QString l = license.trimmed(); !l.isEmpty()) parts << l;
    return parts.join(QStringLiteral(" · "));
}

// ---- DeletionRequest ----

DeletionRequest DeletionRequest::fromMap(const QString& wallId, const ValueMap& data)
{
    QString status = FsParse::string(data.value(QStringLiteral("status")));
    // A request without a status counts as pending. Other unknown words are kept as they are, and
    // then neither isPending nor isRejected holds.
    if (status.isEmpty()) status = QStringLiteral("pending");
    return DeletionRequest{wallId, status};
}

bool DeletionRequest::isPending() const { return status == QLatin1String("pending"); }

bool DeletionRequest::isRejected() const { return status == QLatin1String("rejected"); }

// ---- WallEntity ----

WallEntity WallEntity::fromMap(const QString& id, const ValueMap& data)
{
    WallEntity wall;
    wall.id = id;
    wall.name = FsParse::string(data.value(QStringLiteral("name")));
    wall.description = wallEntityTrimmedText(data.value(QStringLiteral("description")));
    // The second key is tried when the description is missing, not text, or blank.
    if (!wall.description) wall.description = wallEntityTrimmedText(data.value(QStringLiteral("rockBio")));
    wall.imageUrl = FsParse::nonEmpty(data.value(QStringLiteral("imageUrl")));
    wall.photoUrls =
        FsParse::stringList(wallEntityField(data, QStringLiteral("photos"), QStringLiteral("photoUrls")));
    // Runs after both fields are read, so that a wall with just a single image still has a photo
    // list. The same URL then sits in both members, which is why the candidate lists remove
    // duplicates.
    if (wall.photoUrls.isEmpty() && wall.imageUrl) wall.photoUrls << *wall.imageUrl;
    // The text "none" is kept here on purpose of the later tests: linkedPlaceId and
    // googlePhotosOff both give it a special meaning.
    wall.placeId = FsParse::nonEmpty(wallEntityField(data, QStringLiteral("placeId"), QStringLiteral("googlePlaceId")));
    wall.mapImageUrl = FsParse::nonEmpty(data.value(QStringLiteral("mapImageUrl")));
    wall.openingHours = wallEntityTextMap(data.value(QStringLiteral("openingHours")));
    wall.location = FsParse::stringOrNull(wallEntityField(data, QStringLiteral("location"), QStringLiteral("region")));
    // Assigned just for non-blank text; otherwise the member keeps the value it was constructed
    // with.
    if (auto country = wallEntityTrimmedText(data.value(QStringLiteral("country")))) wall.country = *country;
    wall.creatorId = FsParse::string(data.value(QStringLiteral("creatorId")));
    wall.creatorName = FsParse::personName(data.value(QStringLiteral("creatorName")));
    wall.createdAt = wallEntityCreatedAt(data.value(QStringLiteral("createdAt")));
    wall.routeCount =
        FsParse::integer(wallEntityField(data, QStringLiteral("routeCount"), QStringLiteral("problemCount")), 0);
    const Value& hidden = data.value(QStringLiteral("hidden"));
    // Hidden requires a real boolean true. The text "true" or the number 1 leaves the wall shown.
    wall.hidden = hidden.is<bool>() && *hidden.getIf<bool>();
    wall.visibleSince = wallEntityTimestamp(data.value(QStringLiteral("visibleSince")));
    wall.lat = wallEntityCoordinate(data.value(QStringLiteral("lat")), 90);
    wall.lng = wallEntityCoordinate(data.value(QStringLiteral("lng")), 180);
    wall.competitionId = FsParse::nonEmpty(data.value(QStringLiteral("competitionId")));
    wall.sectors = WallSector::listFrom(data.value(QStringLiteral("sectors")));
    wall.rock = capitalizeRock(FsParse::nonEmpty(data.value(QStringLiteral("rock"))));
    wall.district = FsParse::nonEmpty(data.value(QStringLiteral("district")));
    // A text such as "NaN" parses but is no position on the colour scale.
    if (auto tint = FsParse::doubleOrNull(data.value(QStringLiteral("tint"))); tint && std::isfinite(*tint)) {
        wall.tint = tint;
    }
    wall.autoImageUrl = FsParse::nonEmpty(data.value(QStringLiteral("autoImageUrl")));
    wall.sectorCovers = wallEntityUrlMap(data.value(QStringLiteral("sectorCovers")));
    wall.communityImageUrl = FsParse::nonEmpty(data.value(QStringLiteral("communityImageUrl")));
    wall.sectorCommunity = wallEntityUrlMap(data.value(QStringLiteral("sectorCommunity")));
    // The id decides between indoor and outdoor, and an indoor wall ignores any wiki photos in its
    // data.
    if (isOutdoorId(id)) wall.wikiPhotos = WikiPhoto::listFrom(data.value(QStringLiteral("wikiPhotos")));
    return wall;
}

// Hidden state, visibleSince, competitionId, wiki photos and the automatic and community images
// are not written. Replacing a whole stored document with this map would therefore lose them.
ValueMap WallEntity::toMap() const
{
    const auto orNull = [](const std::optional<QString>& text) { return text ? Value(*text) : Value(); };
    ValueMap map;
    map.insert(QStringLiteral("name"), name);
    map.insert(QStringLiteral("description"), orNull(description));
    if (imageUrl) {
        map.insert(QStringLiteral("imageUrl"), *imageUrl);
    } else {
        // Without an image of its own the wall writes its first photo: photos a and b give
        // imageUrl a. With no photos either, the value is null.
        map.insert(QStringLiteral("imageUrl"), photoUrls.isEmpty() ? Value() : Value(photoUrls.first()));
    }
    ValueList photos;
    photos.reserve(static_cast<std::size_t>(photoUrls.size()));
    for (const QString& url : photoUrls) photos.emplace_back(url);
    // Written under the older key, which fromMap reads when "photos" is missing or null.
    map.insert(QStringLiteral("photoUrls"), std::move(photos));
    if (placeId) map.insert(QStringLiteral("placeId"), *placeId);
    map.insert(QStringLiteral("mapImageUrl"), orNull(mapImageUrl));
    ValueMap hours;
    for (auto it = openingHours.cbegin(); it != openingHours.cend(); ++it) hours.insert(it.key(), it.value());
    map.insert(QStringLiteral("openingHours"), std::move(hours));
    map.insert(QStringLiteral("location"), orNull(location));
    const QString trimmedCountry = country.trimmed();
    map.insert(QStringLiteral("country"), trimmedCountry.isEmpty() ? defaultWallCountry() : trimmedCountry);
    map.insert(QStringLiteral("creatorId"), creatorId);
    map.insert(QStringLiteral("creatorName"), creatorName);
    // Stored as a timestamp, the form wallEntityCreatedAt tries first. If the date was filled in
    // at reading, writing makes that time permanent.
    map.insert(QStringLiteral("createdAt"), firestore::Timestamp::fromDateTime(createdAt));
    map.insert(QStringLiteral("routeCount"), routeCount);
    // A position is written as a pair, although reading checks each half separately; a wall with
    // just one of them writes neither.
    if (lat && lng) {
        map.insert(QStringLiteral("lat"), *lat);
        map.insert(QStringLiteral("lng"), *lng);
    }
    // For an indoor wall these keys are absent, even if the members hold values.
    if (isOutdoor()) {
        ValueList sectorMaps;
        sectorMaps.reserve(sectors.size());
        for (const WallSector& sector : sectors) sectorMaps.emplace_back(sector.toMap());
        map.insert(QStringLiteral("sectors"), std::move(sectorMaps));
        if (auto rockName = capitalizeRock(rock)) map.insert(QStringLiteral("rock"), *rockName);
        if (district) map.insert(QStringLiteral("district"), *district);
        if (tint) map.insert(QStringLiteral("tint"), *tint);
    }
    return map;
}

bool WallEntity::isOutdoor() const { return isOutdoorId(id); }

std::optional<QString> WallEntity::coverPhotoUrl() const
{
    // Order of preference: community image, first non-empty photo, single image, then the
    // automatic one. coverPhotoCandidates lists the same sources in the same order, so a change
    // here belongs there too.
    if (communityImageUrl && !communityImageUrl->isEmpty()) return communityImageUrl;
    for (const QString& url : photoUrls) {
        if (!url.isEmpty()) return url;
    }
    if (imageUrl && !imageUrl->isEmpty()) return imageUrl;
    return autoImageUrl;
}

QStringList WallEntity::ownPhotoCandidates() const
{
    // With community image c, photos a and b, and imageUrl a, the result is c, a, b. The automatic
    // image is left out, so an empty list means the wall has no photo of its own.
    QStringList candidates;
    if (communityImageUrl) wallEntityAppendUnique(candidates, *communityImageUrl);
    for (const QString& url : photoUrls) wallEntityAppendUnique(candidates, url);
    if (imageUrl) wallEntityAppendUnique(candidates, *imageUrl);
    return candidates;
}

std::optional<QString> WallEntity::ownCoverPhotoUrl() const
{
    const QStringList candidates = ownPhotoCandidates();
    if (candidates.isEmpty()) return std::nullopt;
    return candidates.first();
}

QStringList WallEntity::coverPhotoCandidates() const
{
    QStringList candidates = ownPhotoCandidates();
    // Last, so that it is tried after all the wall's own photos.
    if (autoImageUrl) wallEntityAppendUnique(candidates, *autoImageUrl);
    return candidates;
}

std::optional<QString> WallEntity::linkedPlaceId() const
{
    if (!placeId) return std::nullopt;
    const QString trimmed = placeId->trimmed();
    // Blank text and the "none" marker both mean that no place is linked.
    if (trimmed.isEmpty() || trimmed == QLatin1String("none")) return std::nullopt;
    return placeId;
}

// Differs from a missing place id: an unset id gives false here, although linkedPlaceId is empty
// in both cases.
bool WallEntity::googlePhotosOff() const { return placeId && *placeId == QLatin1String("none"); }

std::optional<WallSector> WallEntity::sectorById(const std::optional<QString>& sectorId) const
{
    if (!sectorId) return std::nullopt;
    const auto it =
        std::find_if(sectors.begin(), sectors.end(), [&](const WallSector& sector) { return sector.id == *sectorId; });
    if (it == sectors.end()) return std::nullopt;
    // Returns a copy, so changing it does not change the wall.
    return *it;
}

std::optional<QString> WallEntity::sectorCoverUrl(const WallSector& sector) const
{
    // A community picture wins over the sector's own image, and the entry in sectorCovers is the
    // last resort.
    if (const auto it = sectorCommunity.constFind(sector.id); it != sectorCommunity.constEnd()) return it.value();
    if (sector.imageUrl) return sector.imageUrl;
    if (const auto it = sectorCovers.constFind(sector.id); it != sectorCovers.constEnd()) return it.value();
    return std::nullopt;
}

// ---- Free functions ----

std::optional<QString> capitalizeRock(const std::optional<QString>& rock)
{
    if (!rock) return std::nullopt;
    const QString trimmed = rock->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // Just the first character changes: " red Sandstone " becomes "Red Sandstone". Applying it
    // again has no effect, so it can run at both reading and writing.
    return trimmed.left(1).toUpper() + trimmed.mid(1);
}

OutdoorHeaderMix outdoorHeaderMix(int googlePhotosAvailable, const QStringList& ownPhotoUrls,
                                  const std::vector<WikiPhoto>& wikiPhotos)
{
    constexpr int headerMixTotal = 5;
    constexpr int headerMixMaxGoogle = 2;
    OutdoorHeaderMix mix;
    // Own photos come first and may fill all five places. Cutting them to five also keeps the
    // upper bound of the clamp below from going negative, which std::clamp does not allow.
    mix.ownPhotos = ownPhotoUrls.mid(0, headerMixTotal);
    const int ownCount = static_cast<int>(mix.ownPhotos.size());
    // Four own photos and three available from Google give min(3, 2) = 2, then min(2, 5 - 4) = 1,
    // leaving no room for wiki photos. One own and one Google photo leave room for three.
    mix.googleCount = std::clamp(std::clamp(googlePhotosAvailable, 0, headerMixMaxGoogle), 0, headerMixTotal - ownCount);
    int room = headerMixTotal - ownCount - mix.googleCount;
    for (const WikiPhoto& photo : wikiPhotos) {
        if (room <= 0) break;
        // Skipped duplicates do not use up room, so a later wiki photo can take the place.
        if (mix.ownPhotos.contains(photo.url)) continue;
        const bool taken = std::any_of(mix.wikiPhotos.begin(), mix.wikiPhotos.end(),
                                       [&](const WikiPhoto& kept) { return kept.url == photo.url; });
        if (taken) continue;
        mix.wikiPhotos.push_back(photo);
        --room;
    }
    return mix;
}

std::optional<QString> childCoverFrom(const std::vector<ValueMap>& routeData)
{
    // The caller's order decides: the first visible route with a usable picture wins, and later
    // routes are not looked at.
    for (const ValueMap& route : routeData) {
        const Value& hidden = route.value(QStringLiteral("hidden"));
        if (hidden.is<bool>() && *hidden.getIf<bool>()) continue;
        for (const QString& url : FsParse::stringList(route.value(QStringLiteral("imageUrls")))) {
            const QString trimmed = url.trimmed();
            // The prefix accepts both http and https; other texts are passed over and the route's
            // next picture is tried.
            if (trimmed.startsWith(QLatin1String("http"))) return trimmed;
        }
    }
    return std::nullopt;
}

}  // namespace vrex
