#include "platform/backend/rules/WallRules.h"

#include "platform/backend/rules/CompetitionRules.h"
#include "platform/backend/rules/Conditions.h"
#include "platform/backend/rules/RouteRules.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <cmath>
#include <cstdint>
#include <optional>

namespace vrex::backend::rules {

namespace {

using namespace conditions;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

namespace wallLimits {
constexpr std::int64_t kWallsPerWindow = 30;
constexpr std::int64_t kWindowSeconds = 7 * 24 * 3600;
constexpr std::int64_t kAuthorDeleteSeconds = 72 * 3600;
constexpr std::int64_t kSectorRemovalMs = 72LL * 3600 * 1000;
constexpr std::int64_t kCooldownSeconds = 60;
// How far a new wall's createdAt may lie ahead of the server's clock (the device's clock may run fast).
constexpr std::int64_t kClockSkewSeconds = 5 * 60;
constexpr qsizetype kPhotoUrlsKept = 250;
constexpr qsizetype kReasonCharacters = 500;
constexpr qsizetype kNameCharacters = 500;
constexpr qsizetype kPlaceIdCharacters = 512;
constexpr qsizetype kTextCharacters = 5000;
constexpr qsizetype kShortTextCharacters = 200;
constexpr qsizetype kSectorsKept = 500;
constexpr qsizetype kOpeningDays = 14;
constexpr qsizetype kUrlCharacters = 2048;
}  // namespace wallLimits

// Fields of a wall that only the backend, the import and administrators write.
const QStringList& wallBackendFields()
{
    static const QStringList fields{QStringLiteral("competitionId"),     QStringLiteral("autoImageUrl"),
                                    QStringLiteral("communityImageUrl"), QStringLiteral("sectorCovers"),
                                    QStringLiteral("sectorCommunity"),   QStringLiteral("wikiPhotos")};
    return fields;
}

const QString& wallsCollection() { static const QString c = QStringLiteral("walls"); return c; }
const QString& outdoorAreasCollection() { static const QString c = QStringLiteral("outdoorAreas"); return c; }

// Outdoor ids start with one to four lower-case letters and "-" ("o-…", "sk-…"); indoor walls never do.
bool wallIdIsOutdoor(const QString& id)
{
    static const QRegularExpression outdoor(QStringLiteral("^[a-z]{1,4}-"));
    return outdoor.match(id).hasMatch();
}

// The wall document of an id: its collection follows from the id; empty for an id that is no segment.
QString wallDocumentPathOf(const QString& wallId)
{
    if (wallId.isEmpty() || wallId.contains(QLatin1Char('/'))) return {};
    return (wallIdIsOutdoor(wallId) ? outdoorAreasCollection() : wallsCollection()) + QLatin1Char('/') + wallId;
}

const Value* wallField(const ValueMap* map, const char* key)
{
    return map ? map->find(QString::fromLatin1(key)) : nullptr;
}

const QString* wallText(const ValueMap* map, const char* key)
{
    const Value* value = wallField(map, key);
    return value ? value->getIf<QString>() : nullptr;
}

bool wallTextIsUser(const Request& request, const ValueMap* map, const char* key)
{
    const QString* text = wallText(map, key);
    return request.signedIn() && text && *text == *request.uid;
}

// An integer field, `missing` when absent; none when it holds anything but an integer.
std::optional<std::int64_t> wallInteger(const ValueMap* map, const char* key, std::int64_t missing)
{
    const Value* value = wallField(map, key);
    if (!value) return missing;
    if (const auto* number = value->getIf<std::int64_t>()) return *number;
    return std::nullopt;
}

bool wallFieldIsFlagOrAbsent(const ValueMap* map, const char* key)
{
    const Value* value = wallField(map, key);
    return !value || value->is<bool>();
}

std::int64_t wallSecondsBetween(const Timestamp& from, const Timestamp& to)
{
    return (to.toMicrosecondsSinceEpoch() - from.toMicrosecondsSinceEpoch()) / 1'000'000;
}

bool wallRequesterIsAdmin(const Request& request)
{
    return userHasRole(QStringLiteral("admin"))(request);
}

bool wallRequesterHasOutdoorAccess(const Request& request)
{
    return wallRequesterIsAdmin(request) || request.ownerAccount ||
           storedUserDocument(request, QStringLiteral("outdoorAccess")) != nullptr;
}

// The stored wall at the path, as it stood before the request.
const ValueMap* wallStored(const Request& request, const QString& wallPath)
{
    if (!request.documents || wallPath.isEmpty()) return nullptr;
    return request.documents->before(wallPath);
}

bool wallIsHidden(const ValueMap* wall)
{
    const Value* hidden = wallField(wall, "hidden");
    return hidden && *hidden == Value(true);
}

// The collection of a wall's routes ("walls/w1" → "walls/w1/routes", an area's → "…/problems").
QString wallRoutesOf(const QString& wallPath)
{
    if (wallPath.startsWith(outdoorAreasCollection() + QLatin1Char('/'))) return wallPath + QStringLiteral("/problems");
    if (wallPath.startsWith(wallsCollection() + QLatin1Char('/'))) return wallPath + QStringLiteral("/routes");
    return {};
}

// A route of somebody other than the wall's author: it names another creator (a route without
// one is nobody's, as the app's own check sees it).
bool wallRouteIsOtherClimbers(const ValueMap* route, const ValueMap* wall)
{
    const Value* creator = wallField(route, "creatorId");
    if (!creator || creator->isNull()) return false;
    const Value* author = wallField(wall, "creatorId");
    return !author || *creator != *author;
}

// The wall's routes, as the whole batch leaves them, include one of another climber.
bool wallHoldsOtherClimbersRoutes(const Request& request, const QString& wallPath, const ValueMap* wall)
{
    const Value* author = wallField(wall, "creatorId");
    return !author || conditions::anyDocumentWhereNot(request, wallRoutesOf(wallPath), QStringLiteral("creatorId"), *author);
}

// Within 72 hours of its createdAt the author may delete the wall with everything on it.
bool wallAuthorWithinWindow(const Request& request, const ValueMap* wall)
{
    if (!wall || !wallTextIsUser(request, wall, "creatorId")) return false;
    const Value* createdAt = wallField(wall, "createdAt");
    const auto* created = createdAt ? createdAt->getIf<Timestamp>() : nullptr;
    return created && request.time && wallSecondsBetween(*created, *request.time) < wallLimits::kAuthorDeleteSeconds;
}

// The author may delete their wall within 72 hours of its createdAt, or later while it is hidden
// and holds no other climber's route (those are never the wall author's to take away).
bool wallAuthorMayDelete(const Request& request, const QString& wallPath, const ValueMap* wall)
{
    if (wallAuthorWithinWindow(request, wall)) return true;
    return wall && wallTextIsUser(request, wall, "creatorId") && wallIsHidden(wall) &&
           !wallHoldsOtherClimbersRoutes(request, wallPath, wall);
}

// --- creation: the wall, its creator's counter and the cooldown stamp commit together ------------

// The batch creates exactly one wall or outdoor area.
bool wallBatchCreatesOneWall(const Request& request)
{
    if (!request.documents) return false;
    int created = 0;
    for (const QString& path : request.documents->writtenPaths()) {
        const QStringList segments = path.split(QLatin1Char('/'));
        if (segments.size() != 2 || (segments[0] != wallsCollection() && segments[0] != outdoorAreasCollection())) continue;
        if (!request.documents->before(path) && request.documents->after(path)) ++created;
    }
    return created == 1;
}

// The creator's wallsCount goes up by exactly one over the whole batch, to at most 30.
bool wallCounterRaisedByOne(const Request& request)
{
    const QString path = QStringLiteral("userCounters/") + *request.uid;
    const auto before = wallInteger(request.documents->before(path), "wallsCount", 0);
    const ValueMap* afterDoc = request.documents->after(path);
    if (!before || !afterDoc) return false;
    const auto after = wallInteger(afterDoc, "wallsCount", 0);
    return after && *after == *before + 1 && *after <= wallLimits::kWallsPerWindow &&
           conditions::sameTopLevelField(request.documents->before(path), afterDoc, QStringLiteral("wallsWeekStart"));
}

// The batch stamps the creator's cooldown of `wall` with the request's time.
bool wallStampedNow(const Request& request)
{
    const ValueMap* stamps = request.documents->after(QStringLiteral("rateLimits/") + *request.uid);
    const Value* stamp = wallField(stamps, "wall");
    const auto* time = stamp ? stamp->getIf<Timestamp>() : nullptr;
    return time && request.time && *time == *request.time;
}

bool wallSectorsKeepTheirShape(const Request& request);

bool wallCreatedByAuthor(const Request& request, bool outdoor)
{
    if (!request.signedIn() || !request.incoming || !request.documents || !request.time ||
        request.uid->contains(QLatin1Char('/')))
        return false;
    const ValueMap* wall = request.incoming;
    if (!wallTextIsUser(request, wall, "creatorId")) return false;
    if (wallIdIsOutdoor(request.param(QStringLiteral("wallId"))) != outdoor) return false;
    if (outdoor && !wallRequesterHasOutdoorAccess(request)) return false;
    // A new wall starts without routes, with its own creation time and no backend fields.
    if (wallInteger(wall, "routeCount", -1) != std::optional<std::int64_t>(0)) return false;
    const Value* createdAt = wallField(wall, "createdAt");
    const auto* created = createdAt ? createdAt->getIf<Timestamp>() : nullptr;
    if (!created || wallSecondsBetween(*request.time, *created) > wallLimits::kClockSkewSeconds) return false;
    if (!wallFieldIsFlagOrAbsent(wall, "hidden")) return false;
    if (wallField(wall, "visibleSince") && !incomingFieldIsRequestTime(QStringLiteral("visibleSince"))(request)) return false;
    for (const QString& key : wallBackendFields()) {
        if (wall->contains(key)) return false;
    }
    if (!wallSectorsKeepTheirShape(request)) return false;
    return wallBatchCreatesOneWall(request) && wallCounterRaisedByOne(request) && wallStampedNow(request);
}

// --- changes -------------------------------------------------------------------------------------

// routeCount moves by one over the whole batch, and only as the batch creates or deletes one of the
// wall's routes (the route rows demand the count of their own creation and deletion).
bool wallRouteCountFollowsRoutes(const Request& request)
{
    if (!request.documents) return false;
    const auto before = wallInteger(request.documents->before(request.path), "routeCount", 0);
    const auto after = wallInteger(request.documents->after(request.path), "routeCount", 0);
    if (!before || !after || *after < 0) return false;
    const std::int64_t step = *after - *before;
    const QString routes = wallRoutesOf(request.path);
    // A competition's migration batch raises the count by the number of routes it creates.
    if (step > 1) return competitionMigratedRoutesCreated(request, routes) == step;
    if (step != 1 && step != -1) return false;
    std::int64_t made = 0;
    for (const QString& path : request.documents->writtenPaths()) {
        if (routes.isEmpty() || path.section(QLatin1Char('/'), 0, 2) != routes || path.count(QLatin1Char('/')) != 3)
            continue;
        const bool was = request.documents->before(path) != nullptr;
        const bool is = request.documents->after(path) != nullptr;
        made += (is ? 1 : 0) - (was ? 1 : 0);
    }
    return step == made;
}

// Hiding keeps other climbers' routes in view: the author hides only a wall that holds none.
bool wallHidingAllowed(const Request& request)
{
    const Value* hidden = wallField(request.incoming, "hidden");
    if (hidden && !hidden->is<bool>()) return false;
    if (!wallIsHidden(request.incoming) || wallIsHidden(request.existing)) return true;
    return !wallHoldsOtherClimbersRoutes(request, request.path, request.existing);
}

bool wallPhotoListAndCover(const Request& request);

bool wallAuthorUpdate(const Request& request)
{
    if (!wallTextIsUser(request, request.existing, "creatorId") || !request.incoming) return false;
    for (const QString& key : conditions::changedTopLevelFields(request.existing, request.incoming)) {
        if (key == QLatin1String("creatorId") || key == QLatin1String("createdAt") || wallBackendFields().contains(key))
            return false;
        if (key == QLatin1String("routeCount") && !wallRouteCountFollowsRoutes(request)) return false;
        if (key == QLatin1String("hidden") && !wallHidingAllowed(request)) return false;
        if (key == QLatin1String("visibleSince") && !incomingFieldIsRequestTime(key)(request)) return false;
        if ((key == QLatin1String("photoUrls") || key == QLatin1String("imageUrl")) && !wallPhotoListAndCover(request))
            return false;
    }
    return true;
}

// The automatic place link of a wall that has none; switching Google photos off stays the author's.
bool wallPlaceIdRepair(const Request& request)
{
    if (wallIdIsOutdoor(request.param(QStringLiteral("wallId")))) return false;
    const Value* stored = wallField(request.existing, "placeId");
    const QString* storedText = stored ? stored->getIf<QString>() : nullptr;
    if (stored && !stored->isNull() && !(storedText && storedText->trimmed().isEmpty())) return false;
    static const QRegularExpression placeId(QStringLiteral("^[A-Za-z0-9_-]+\\z"));
    const QString* written = wallText(request.incoming, "placeId");
    return written && written->size() <= wallLimits::kPlaceIdCharacters && *written != QLatin1String("none") &&
           placeId.match(*written).hasMatch();
}

bool wallTextOrNullAtMost(const ValueMap* map, const char* key, qsizetype characters)
{
    const Value* value = wallField(map, key);
    if (!value || value->isNull()) return true;
    const QString* text = value->getIf<QString>();
    return text && text->size() <= characters;
}

bool wallCoordinateOrAbsent(const ValueMap* map, const char* key, double limit)
{
    const Value* value = wallField(map, key);
    if (!value || value->isNull()) return true;
    double number = 0;
    if (const auto* d = value->getIf<double>()) number = *d;
    else if (const auto* i = value->getIf<std::int64_t>()) number = static_cast<double>(*i);
    else return false;
    return number >= -limit && number <= limit;
}

// The photo list: texts, at most 250; the cover is none without photos, else the first photo.
bool wallPhotoListAndCover(const Request& request)
{
    const Value* listValue = wallField(request.incoming, "photoUrls");
    const ValueList* list = listValue ? listValue->toList() : nullptr;
    if (listValue && !list) return false;
    if (list) {
        if (static_cast<qsizetype>(list->size()) > wallLimits::kPhotoUrlsKept) return false;
        for (const Value& url : *list) {
            const QString* text = url.getIf<QString>();
            if (!text || text->size() > wallLimits::kUrlCharacters) return false;
        }
    }
    if (conditions::sameTopLevelField(request.existing, request.incoming, QStringLiteral("imageUrl"))) return true;
    const Value* cover = wallField(request.incoming, "imageUrl");
    if (!cover || cover->isNull()) return !list || list->empty();
    return list && !list->empty() && (*list)[0] == *cover;
}

// The fields of the edit form every signed-in user may change, each checked for its shape.
bool wallCommunityFieldAccepted(const Request& request, const QString& key)
{
    const ValueMap* in = request.incoming;
    if (key == QLatin1String("name")) {
        const QString* name = wallText(in, "name");
        return name && !name->trimmed().isEmpty() && name->size() <= wallLimits::kNameCharacters;
    }
    if (key == QLatin1String("description")) return wallTextOrNullAtMost(in, "description", wallLimits::kTextCharacters);
    if (key == QLatin1String("location")) return wallTextOrNullAtMost(in, "location", wallLimits::kNameCharacters);
    if (key == QLatin1String("country")) {
        const QString* country = wallText(in, "country");
        return country && country->size() <= wallLimits::kShortTextCharacters;
    }
    if (key == QLatin1String("rock")) return wallTextOrNullAtMost(in, "rock", wallLimits::kShortTextCharacters);
    if (key == QLatin1String("lat")) return wallCoordinateOrAbsent(in, "lat", 90);
    if (key == QLatin1String("lng")) return wallCoordinateOrAbsent(in, "lng", 180);
    if (key == QLatin1String("photoUrls") || key == QLatin1String("imageUrl")) return wallPhotoListAndCover(request);
    if (key == QLatin1String("openingHours")) {
        const Value* value = wallField(in, "openingHours");
        const ValueMap* days = value ? value->toMap() : nullptr;
        if (!days || static_cast<qsizetype>(days->size()) > wallLimits::kOpeningDays) return false;
        for (const auto& [day, hours] : *days) {
            const QString* text = hours.getIf<QString>();
            if (day.size() > 40 || !text || text->size() > wallLimits::kShortTextCharacters) return false;
        }
        return true;
    }
    // Their shape is checked for every writer (wallSectorsKeepTheirShape).
    if (key == QLatin1String("sectors")) return true;
    // Legacy keys the edit removes.
    if (key == QLatin1String("wallType") || key == QLatin1String("sectorName") || key == QLatin1String("rockBio"))
        return !wallField(in, key.toLatin1().constData());
    return false;
}

// A situation map is added by anyone while the wall has none; a stored one is replaced or removed
// only by its author and administrators.
bool wallMapAdded(const Request& request)
{
    const Value* stored = wallField(request.existing, "mapImageUrl");
    const QString* storedText = stored ? stored->getIf<QString>() : nullptr;
    if (stored && !stored->isNull() && !(storedText && storedText->isEmpty())) return false;
    const QString* written = wallText(request.incoming, "mapImageUrl");
    return written && !written->isEmpty() && written->size() <= 2048;
}

// A user who is not the author edits the form's fields, adds a missing map, links a missing
// place, and route writers count.
bool wallCommunityEdit(const Request& request)
{
    if (!request.signedIn() || !request.existing || !request.incoming) return false;
    for (const QString& key : conditions::changedTopLevelFields(request.existing, request.incoming)) {
        if (key == QLatin1String("placeId")) {
            if (!wallPlaceIdRepair(request)) return false;
        } else if (key == QLatin1String("routeCount")) {
            if (!wallRouteCountFollowsRoutes(request)) return false;
        } else if (key == QLatin1String("mapImageUrl")) {
            if (!wallMapAdded(request)) return false;
        } else if (!wallCommunityFieldAccepted(request, key)) {
            return false;
        }
    }
    return true;
}

// An imported area (no creatorId at all) is completed by an owner account, which becomes its
// creator; the owner account also corrects the rock of any area.
bool wallImportCompletion(const Request& request)
{
    if (!request.ownerAccount || !request.existing || !request.incoming) return false;
    if (!wallIdIsOutdoor(request.param(QStringLiteral("wallId")))) return false;
    if (!request.existing->contains(QStringLiteral("creatorId"))) {
        for (const QString& key : wallBackendFields()) {
            if (!conditions::sameTopLevelField(request.existing, request.incoming, key)) return false;
        }
        return wallTextIsUser(request, request.incoming, "creatorId");
    }
    const QStringList changed = conditions::changedTopLevelFields(request.existing, request.incoming);
    return changed == QStringList{QStringLiteral("rock")} &&
           wallTextOrNullAtMost(request.incoming, "rock", wallLimits::kShortTextCharacters);
}

// --- sectors -------------------------------------------------------------------------------------

// When a sector was made, in milliseconds since the epoch as the app stores it; none when missing.
std::optional<std::int64_t> wallSectorCreatedMs(const ValueMap& sector)
{
    const Value* createdAt = sector.find(QStringLiteral("createdAt"));
    if (!createdAt) return std::nullopt;
    std::optional<std::int64_t> ms;
    if (const auto* integer = createdAt->getIf<std::int64_t>()) ms = *integer;
    else if (const auto* real = createdAt->getIf<double>(); real && std::isfinite(*real)) ms = static_cast<std::int64_t>(*real);
    else if (const auto* time = createdAt->getIf<Timestamp>()) ms = time->toMillisecondsSinceEpoch();
    else if (const auto* text = createdAt->getIf<QString>()) {
        bool number = false;
        const qlonglong parsed = text->trimmed().toLongLong(&number);
        if (number) ms = parsed;
    }
    if (!ms || *ms <= 0) return std::nullopt;
    return ms;
}

// The sectors of a wall document by id (entries without an id are nobody's to remove).
QHash<QString, const ValueMap*> wallSectorsById(const ValueMap* wall)
{
    QHash<QString, const ValueMap*> sectors;
    const Value* value = wallField(wall, "sectors");
    const ValueList* list = value ? value->toList() : nullptr;
    if (!list) return sectors;
    for (const Value& entry : *list) {
        const ValueMap* sector = entry.toMap();
        const Value* id = sector ? sector->find(QStringLiteral("id")) : nullptr;
        const QString* text = id ? id->getIf<QString>() : nullptr;
        if (text && !text->isEmpty()) sectors.insert(*text, sector);
    }
    return sectors;
}

// Anyone may remove a sector for 72 hours after it was made, judged by the time of the commit so
// that no computer clock stretches the window; an older sector (or one without a time) goes only
// by an owner account or an administrator (the latter pass every wall rule).
bool wallSectorRemovalsWithinWindow(const Request& request)
{
    if (request.ownerAccount) return true;
    const QHash<QString, const ValueMap*> before = wallSectorsById(request.existing);
    if (before.isEmpty()) return true;
    const QHash<QString, const ValueMap*> after = wallSectorsById(request.incoming);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.contains(it.key())) continue;
        const std::optional<std::int64_t> created = wallSectorCreatedMs(*it.value());
        if (!created || !request.time || request.time->toMillisecondsSinceEpoch() - *created >= wallLimits::kSectorRemovalMs)
            return false;
    }
    return true;
}

bool wallSectorTextOrAbsent(const ValueMap& sector, const char* key, qsizetype characters)
{
    const Value* value = sector.find(QString::fromLatin1(key));
    const QString* text = value ? value->getIf<QString>() : nullptr;
    return !value || (text && text->size() <= characters);
}

// One sector as the app writes it: a non-empty id, a name, its creation time in milliseconds and
// its creator; a cover address at most. A sector kept from before keeps its time and creator
// (the removal window runs from that time) or drops them; a new one is no later than the commit
// allows and names no creator but the writer.
bool wallSectorShaped(const Request& request, const ValueMap& sector, const ValueMap* stored)
{
    static const QSet<QString> keys{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("createdAt"),
                                    QStringLiteral("creatorId"), QStringLiteral("imageUrl")};
    for (const auto& [key, value] : sector) {
        if (!keys.contains(key)) return false;
    }
    const Value* name = sector.find(QStringLiteral("name"));
    if (!name || !name->is<QString>() || !wallSectorTextOrAbsent(sector, "name", wallLimits::kShortTextCharacters) ||
        !wallSectorTextOrAbsent(sector, "creatorId", wallLimits::kShortTextCharacters) ||
        !wallSectorTextOrAbsent(sector, "imageUrl", wallLimits::kUrlCharacters))
        return false;
    const Value* createdAt = sector.find(QStringLiteral("createdAt"));
    if (createdAt && !createdAt->is<std::int64_t>()) return false;
    const Value* creator = sector.find(QStringLiteral("creatorId"));
    if (stored) {
        if (createdAt && wallSectorCreatedMs(sector) != wallSectorCreatedMs(*stored)) return false;
        const Value* storedCreator = stored->find(QStringLiteral("creatorId"));
        return !creator || (storedCreator && *creator == *storedCreator);
    }
    if (createdAt) {
        const std::optional<std::int64_t> ms = wallSectorCreatedMs(sector);
        if (!ms || !request.time ||
            *ms > request.time->toMillisecondsSinceEpoch() + wallLimits::kClockSkewSeconds * 1000)
            return false;
    }
    return !creator || wallTextIsUser(request, &sector, "creatorId");
}

// The sectors after any write: a list of at most 500 well-formed sectors with distinct ids.
bool wallSectorsKeepTheirShape(const Request& request)
{
    if (request.existing && conditions::sameTopLevelField(request.existing, request.incoming, QStringLiteral("sectors")))
        return true;
    const Value* value = wallField(request.incoming, "sectors");
    if (!value) return true;
    const ValueList* list = value->toList();
    if (!list || static_cast<qsizetype>(list->size()) > wallLimits::kSectorsKept) return false;
    const QHash<QString, const ValueMap*> before = wallSectorsById(request.existing);
    QSet<QString> ids;
    for (const Value& entry : *list) {
        const ValueMap* sector = entry.toMap();
        const Value* id = sector ? sector->find(QStringLiteral("id")) : nullptr;
        const QString* text = id ? id->getIf<QString>() : nullptr;
        if (!text || text->isEmpty() || text->size() > wallLimits::kShortTextCharacters || ids.contains(*text)) return false;
        ids.insert(*text);
        if (!wallSectorShaped(request, *sector, before.value(*text))) return false;
    }
    return true;
}

Condition wallCreate(bool outdoor)
{
    return [outdoor](const Request& request) {
        return wallRequesterIsAdmin(request) || wallCreatedByAuthor(request, outdoor);
    };
}

Condition wallUpdate(bool outdoor)
{
    return [outdoor](const Request& request) {
        if (wallRequesterIsAdmin(request)) return true;
        if (outdoor && !wallRequesterHasOutdoorAccess(request)) return false;
        if (!wallSectorRemovalsWithinWindow(request) || !wallSectorsKeepTheirShape(request)) return false;
        return wallAuthorUpdate(request) || wallCommunityEdit(request) || wallImportCompletion(request);
    };
}

bool wallDelete(const Request& request)
{
    if (!request.signedIn()) return false;
    // Deleting what is not there changes nothing (a repeated deletion).
    if (!request.existing) return true;
    return wallRequesterIsAdmin(request) || wallAuthorMayDelete(request, request.path, request.existing);
}

// --- routes and comments ---------------------------------------------------------------------------

// The wall of a route or comment path ("walls/w1/routes/r1/…" → "walls/w1").
QString wallPathOfNested(const QString& path)
{
    const QStringList segments = path.split(QLatin1Char('/'));
    return segments.size() >= 2 ? segments[0] + QLatin1Char('/') + segments[1] : QString();
}

// Routes and their comments go with their wall: removed by an administrator, or by the wall's
// author within the wall's first 72 hours; later, while the wall is hidden, only the author's own
// routes (another climber's route is never the wall author's to take away).
bool wallNestedDelete(const Request& request)
{
    if (!request.signedIn()) return false;
    if (!request.existing) return true;
    if (wallRequesterIsAdmin(request)) return true;
    const QString wallPath = wallPathOfNested(request.path);
    const ValueMap* wall = wallStored(request, wallPath);
    if (wallAuthorWithinWindow(request, wall)) return true;
    if (!wall || !wallTextIsUser(request, wall, "creatorId") || !wallIsHidden(wall)) return false;
    const ValueMap* route = request.documents->before(request.path.section(QLatin1Char('/'), 0, 3));
    return !wallRouteIsOtherClimbers(route, wall);
}

// --- counters ------------------------------------------------------------------------------------

// A new window: wallsCount back to 0 and wallsWeekStart the request's time, once 7 whole days have
// passed since the stored start.
bool wallWindowRestarts(const Request& request)
{
    const Value* start = wallField(request.existing, "wallsWeekStart");
    const auto* stored = start ? start->getIf<Timestamp>() : nullptr;
    return stored && request.time && wallSecondsBetween(*stored, *request.time) >= wallLimits::kWindowSeconds &&
           wallInteger(request.incoming, "wallsCount", -1) == std::optional<std::int64_t>(0) &&
           incomingFieldIsRequestTime(QStringLiteral("wallsWeekStart"))(request);
}

// The wall count rises by one together with the creation of the user's wall in the same batch.
bool wallCountRisesWithWall(const Request& request)
{
    if (!request.documents || !request.signedIn()) return false;
    const auto before = wallInteger(request.existing, "wallsCount", 0);
    const auto after = wallInteger(request.incoming, "wallsCount", 0);
    if (!before || !after || *after != *before + 1 || *after > wallLimits::kWallsPerWindow) return false;
    if (!conditions::sameTopLevelField(request.existing, request.incoming, QStringLiteral("wallsWeekStart"))) return false;
    if (!wallCounterRaisedByOne(request) || !wallBatchCreatesOneWall(request)) return false;
    for (const QString& path : request.documents->writtenPaths()) {
        const QStringList segments = path.split(QLatin1Char('/'));
        if (segments.size() == 2 && (segments[0] == wallsCollection() || segments[0] == outdoorAreasCollection()) &&
            !request.documents->before(path) && wallTextIsUser(request, request.documents->after(path), "creatorId"))
            return true;
    }
    return false;
}

bool wallCounterFieldsKept(const Request& request)
{
    return conditions::sameTopLevelField(request.existing, request.incoming, QStringLiteral("wallsCount")) &&
           conditions::sameTopLevelField(request.existing, request.incoming, QStringLiteral("wallsWeekStart"));
}

// A counter document is new only to a user whose last wall is a whole window ago (or who has none):
// the cooldown stamp, which no client removes or moves back, outlives a deleted counter, so
// deleting the counter (with the profile, as deleting an account does) and making it again never
// restarts a running window.
bool wallCounterStartsClean(const Request& request)
{
    const Value* stamp = wallField(conditions::storedUserDocument(request, QStringLiteral("rateLimits")), "wall");
    if (!stamp) return request.documents != nullptr;
    const auto* last = stamp->getIf<Timestamp>();
    return last && request.time && wallSecondsBetween(*last, *request.time) >= wallLimits::kWindowSeconds;
}

bool wallCounterCreate(const Request& request)
{
    const Value* start = wallField(request.incoming, "wallsWeekStart");
    if (start && !start->is<Timestamp>()) return false;
    if (!wallCounterStartsClean(request)) return false;
    const auto count = wallInteger(request.incoming, "wallsCount", 0);
    return (count == std::optional<std::int64_t>(0) || wallCountRisesWithWall(request)) &&
           routeCounterCreateAccepted(request);
}

bool wallCounterUpdate(const Request& request)
{
    return (wallCounterFieldsKept(request) || wallCountRisesWithWall(request) || wallWindowRestarts(request)) &&
           routeCounterUpdateAccepted(request);
}

// A counter at zero may go; a raised one only with the user's profile, as deleting the account
// does, so that removing and re-making the counter cannot restart the window.
bool wallCounterDelete(const Request& request)
{
    if (wallInteger(request.existing, "wallsCount", 0) == std::optional<std::int64_t>(0) && routeCounterAtZero(request))
        return true;
    return request.documents && !request.documents->after(QStringLiteral("users/") + *request.uid);
}

// --- deletion requests ---------------------------------------------------------------------------

bool wallRequesterIsAuthorOf(const Request& request, const QString& wallId)
{
    return wallTextIsUser(request, wallStored(request, wallDocumentPathOf(wallId)), "creatorId");
}

bool wallDeletionRequestCreate(const Request& request)
{
    const QString wallId = request.param(QStringLiteral("wallId"));
    return incomingKeysExactly({"wallId", "wallName", "requesterId", "requesterName", "reason", "status", "createdAt"})(
               request) &&
           wallText(request.incoming, "wallId") && *wallText(request.incoming, "wallId") == wallId &&
           incomingFieldIsUser(QStringLiteral("requesterId"))(request) && wallRequesterIsAuthorOf(request, wallId) &&
           incomingFieldIsOneOf(QStringLiteral("status"), {"pending"})(request) &&
           incomingTextAtMost(QStringLiteral("reason"), wallLimits::kReasonCharacters)(request) &&
           incomingTextAtMost(QStringLiteral("wallName"), wallLimits::kNameCharacters)(request) &&
           incomingTextAtMost(QStringLiteral("requesterName"), wallLimits::kNameCharacters)(request) &&
           incomingFieldIsRequestTime(QStringLiteral("createdAt"))(request);
}

// The request's own author, or (for a request not made yet) the wall's author; administrators too.
bool wallDeletionRequestOwner(const Request& request)
{
    if (wallRequesterIsAdmin(request)) return true;
    if (request.existing) return wallTextIsUser(request, request.existing, "requesterId");
    return wallRequesterIsAuthorOf(request, request.param(QStringLiteral("wallId")));
}

// --- favourites ----------------------------------------------------------------------------------

// A wall's favourites (`byWall`) are also counted and listed by wall: who pinned one wall shows on
// its climbers page. Nothing wider is listed: a list needs the own user or exactly one wall.
void addFavoriteRows(RuleTable& table, const char* collection, const char* thingField, bool byWall,
                     std::initializer_list<const char*> fields)
{
    const QString id = QStringLiteral("favoriteId");
    const QString thing = QString::fromLatin1(thingField);
    const Condition own = allOf(
        {incomingKeysAmong(fields), incomingFieldIsUser(QStringLiteral("userId")), incomingFieldIsNonEmptyText(thing),
         paramJoinsIncomingFields(id, QStringLiteral("userId"), QStringLiteral("_"), thing),
         incomingFieldIsRequestTime(QStringLiteral("createdAt")),
         [](const Request& request) {
             // Names and pictures are shown as stored: texts of bounded length, or nothing.
             for (const char* key : {"wallName", "routeName", "wallImageUrl", "wallId"}) {
                 const Value* value = wallField(request.incoming, key);
                 if (!value || value->isNull()) continue;
                 const QString* text = value->getIf<QString>();
                 if (!text || text->size() > 2048) return false;
             }
             return true;
         }});
    const Condition ownStored = anyOf({existingFieldIsUser(QStringLiteral("userId")),
                                       allOf({noExistingDocument(), paramStartsWithUser(id)})});
    auto rows = table.match(QString::fromLatin1(collection) + QStringLiteral("/{favoriteId}"));
    const Condition ownList = queryRestrictsToUser(QStringLiteral("userId"));
    const Condition listable =
        byWall ? anyOf({ownList, queryRestrictsToOneText(QStringLiteral("wallId"))}) : ownList;
    rows.get(ownStored)
        .list(listable)
        .create(own)
        .update(allOf({own, existingFieldIsUser(QStringLiteral("userId"))}))
        .remove(ownStored);
    // How many users pinned a wall, and who: the same two restrictions as a list.
    if (byWall) rows.count(listable);
}

}  // namespace

bool removedWithWall(const Request& request)
{
    return wallNestedDelete(request);
}

Condition wallStampRespectsCooldown()
{
    return [](const Request& request) {
        if (conditions::sameTopLevelField(request.existing, request.incoming, QStringLiteral("wall"))) return true;
        const Value* written = wallField(request.incoming, "wall");
        const auto* time = written ? written->getIf<Timestamp>() : nullptr;
        if (!time || !request.time || *time != *request.time) return false;
        const Value* stored = wallField(request.existing, "wall");
        const auto* previous = stored ? stored->getIf<Timestamp>() : nullptr;
        return !previous || wallSecondsBetween(*previous, *time) >= wallLimits::kCooldownSeconds;
    };
}

void addWallRules(RuleTable& table)
{
    for (const bool outdoor : {false, true}) {
        const QString base = outdoor ? outdoorAreasCollection() : wallsCollection();
        // Signed-in users read every wall; the app leaves out hidden walls and shielded authors.
        table.match(base + QStringLiteral("/{wallId}"))
            .read(signedIn())
            .create(wallCreate(outdoor))
            .update(wallUpdate(outdoor))
            .remove(wallDelete);
        // The route documents are in addRouteRules, their comments in addCommentRules.
    }

    table.match(QStringLiteral("userCounters/{uid}"))
        .read(signedIn())
        .create(allOf({isUser(QStringLiteral("uid")), wallCounterCreate}))
        .update(allOf({isUser(QStringLiteral("uid")), wallCounterUpdate}))
        .remove(allOf({isUser(QStringLiteral("uid")), wallCounterDelete}));

    addFavoriteRows(table, "favorites", "wallId", true, {"userId", "wallId", "wallName", "wallImageUrl", "createdAt"});
    addFavoriteRows(table, "outdoorFavorites", "wallId", true, {"userId", "wallId", "wallName", "wallImageUrl", "createdAt"});
    addFavoriteRows(table, "routeFavorites", "routeId", false, {"userId", "routeId", "wallId", "routeName", "createdAt"});
    addFavoriteRows(table, "outdoorRouteFavorites", "routeId", false,
                    {"userId", "routeId", "wallId", "routeName", "createdAt"});

    // The author's request to delete a wall; the backend decides on it (and alone writes "rejected").
    table.match(QStringLiteral("deleteRequests/{wallId}"))
        .get(wallDeletionRequestOwner)
        .create(wallDeletionRequestCreate)
        .remove(wallDeletionRequestOwner);

    // Granted by the backend; each user reads only their own.
    table.match(QStringLiteral("outdoorAccess/{uid}")).get(isUser(QStringLiteral("uid")));
}

}  // namespace vrex::backend::rules
