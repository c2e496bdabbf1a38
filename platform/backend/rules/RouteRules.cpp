#include "platform/backend/rules/RouteRules.h"

#include "platform/backend/rules/CompetitionRules.h"
#include "platform/backend/rules/Conditions.h"
#include "platform/backend/rules/WallRules.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace vrex::backend::rules {

using namespace conditions;

namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

namespace routeLimits {
constexpr std::int64_t kRoutesPerWindow = 30;
constexpr std::int64_t kWindowSeconds = 24 * 3600;
// How far a new route's createdAt may lie ahead of the server's clock (the device's clock may run fast).
constexpr std::int64_t kClockSkewSeconds = 5 * 60;
// A stored createdAt read into a device date and written back may lose its sub-millisecond digits.
constexpr std::int64_t kCreatedAtRoundingMicros = 1000;
constexpr qsizetype kCoAuthorsKept = 3;
constexpr qsizetype kNameCharacters = 200;
constexpr qsizetype kGradeCharacters = 16;
constexpr qsizetype kConflictFieldsKept = 64;
// Anybody may correct a grade for 3 days after a "?" route was first graded.
constexpr std::int64_t kGradeWindowMicros = std::int64_t{3} * 24 * 3600 * 1'000'000;
}  // namespace routeLimits

// What an imported problem's completion names as its creator.
const QString& routeImportCreator()
{
    static const QString creator = QStringLiteral("vrex-import");
    return creator;
}

// Fields only the backend (votes, community photos) and the import write.
const QStringList& routeBackendFields()
{
    static const QStringList fields{QStringLiteral("gradeByVotes"), QStringLiteral("authorGrade"),
                                    QStringLiteral("order"), QStringLiteral("communityPhotoUrl"),
                                    QStringLiteral("communityPhotoAt")};
    return fields;
}

// The backend's record of grades moved by votes: written by no client, administrators included.
const QStringList& routeVoteFields()
{
    static const QStringList fields{QStringLiteral("gradeByVotes"), QStringLiteral("authorGrade")};
    return fields;
}

// The write stamp: who wrote last and when, set together by the edit, the grade and leaving.
const QStringList& routeStampFields()
{
    static const QStringList fields{QStringLiteral("updatedAt"), QStringLiteral("updatedAtClientMs"),
                                    QStringLiteral("updatedBy")};
    return fields;
}

// The merged edit's own keys: the revision it raises and the conflicts it resolved.
const QStringList& routeMergeFields()
{
    static const QStringList fields{QStringLiteral("syncRevision"), QStringLiteral("lastConflictFields"),
                                    QStringLiteral("lastConflictCount")};
    return fields;
}

const Value* routeField(const ValueMap* map, const QString& key)
{
    return map ? map->find(key) : nullptr;
}

const QString* routeText(const ValueMap* map, const QString& key)
{
    const Value* value = routeField(map, key);
    return value ? value->getIf<QString>() : nullptr;
}

bool routeTextIsUser(const Request& request, const ValueMap* map, const QString& key)
{
    const QString* text = routeText(map, key);
    return request.signedIn() && text && *text == *request.uid;
}

// An integer field, `missing` when absent; none when it holds anything but an integer.
std::optional<std::int64_t> routeInteger(const ValueMap* map, const QString& key, std::int64_t missing)
{
    const Value* value = routeField(map, key);
    if (!value) return missing;
    if (const auto* number = value->getIf<std::int64_t>()) return *number;
    return std::nullopt;
}

const Timestamp* routeTime(const ValueMap* map, const QString& key)
{
    const Value* value = routeField(map, key);
    return value ? value->getIf<Timestamp>() : nullptr;
}

bool routeIsRequestTime(const Request& request, const ValueMap* map, const QString& key)
{
    const Timestamp* time = routeTime(map, key);
    return time && request.time && *time == *request.time;
}

std::int64_t routeMicrosBetween(const Timestamp& from, const Timestamp& to)
{
    return to.toMicrosecondsSinceEpoch() - from.toMicrosecondsSinceEpoch();
}

bool routeRequesterIsAdmin(const Request& request)
{
    return userHasRole(QStringLiteral("admin"))(request);
}

bool routeVoteFieldsKept(const Request& request)
{
    for (const QString& key : routeVoteFields()) {
        if (!sameTopLevelField(request.existing, request.incoming, key)) return false;
    }
    return true;
}

// --- grading ------------------------------------------------------------------------------------

bool routeGradeIsUnknown(const ValueMap* map)
{
    const QString* grade = routeText(map, QStringLiteral("grade"));
    return grade && grade->trimmed() == QLatin1String("?");
}

// The stored grade is open to anybody: it is "?", or it was first graded less than 3 days before
// the request (exactly 3 days is over).
bool routeGradeOpen(const Request& request)
{
    if (routeGradeIsUnknown(request.existing)) return true;
    const Timestamp* setAt = routeTime(request.existing, QStringLiteral("gradeSetAt"));
    return setAt && request.time && routeMicrosBetween(*setAt, *request.time) < routeLimits::kGradeWindowMicros;
}

// gradeSetAt dates the first grading of a "?" route: it becomes the request's time only with that
// grading and goes only with a grade set back to "?".
bool routeGradeSetAtChangeSound(const Request& request)
{
    if (!routeField(request.incoming, QStringLiteral("gradeSetAt"))) return routeGradeIsUnknown(request.incoming);
    return routeIsRequestTime(request, request.incoming, QStringLiteral("gradeSetAt")) &&
           routeGradeIsUnknown(request.existing) && !routeGradeIsUnknown(request.incoming);
}

// A grade set outside the author's edit (the grade sheet): only while the stored grade is open; a
// "?" route's grading dates itself, a grade set back to "?" keeps no date, and a correction in the
// window keeps the first grading's date, so corrections never extend the window.
bool routeWindowedGradeSound(const Request& request)
{
    if (!routeGradeOpen(request)) return false;
    if (routeGradeIsUnknown(request.incoming)) return !routeField(request.incoming, QStringLiteral("gradeSetAt"));
    if (routeGradeIsUnknown(request.existing))
        return routeIsRequestTime(request, request.incoming, QStringLiteral("gradeSetAt"));
    return sameTopLevelField(request.existing, request.incoming, QStringLiteral("gradeSetAt"));
}

bool routeWriteGrades(const QStringList& changed)
{
    return changed.contains(QStringLiteral("grade")) || changed.contains(QStringLiteral("gradeSetAt"));
}

// "walls/{wallId}/routes/{routeId}" or "outdoorAreas/{areaId}/problems/{routeId}".
bool routeIsDocumentPath(const QString& path)
{
    const QStringList segments = path.split(QLatin1Char('/'));
    return segments.size() == 4 &&
           ((segments[0] == QLatin1String("walls") && segments[2] == QLatin1String("routes")) ||
            (segments[0] == QLatin1String("outdoorAreas") && segments[2] == QLatin1String("problems")));
}

// The wall or area document that holds the route at the path.
QString routeWallPathOf(const QString& routePath)
{
    return routePath.section(QLatin1Char('/'), 0, 1);
}

QString routeCounterPathOf(const Request& request)
{
    return QStringLiteral("userCounters/") + *request.uid;
}

// The batch creates exactly one route document, and it names the writer as its creator.
bool routeBatchCreatesOneOwnRoute(const Request& request)
{
    if (!request.documents || !request.signedIn()) return false;
    int created = 0;
    bool own = false;
    for (const QString& path : request.documents->writtenPaths()) {
        if (!routeIsDocumentPath(path) || request.documents->before(path)) continue;
        const ValueMap* after = request.documents->after(path);
        if (!after) continue;
        ++created;
        own = routeTextIsUser(request, after, QStringLiteral("creatorId"));
    }
    return created == 1 && own;
}

// --- the daily allowance ----------------------------------------------------------------------------

// The stored window has run out, or there is none yet (a document made before windows existed
// would otherwise lock its user out for good).
bool routeWindowOver(const Request& request, const ValueMap* stored)
{
    const Timestamp* start = routeTime(stored, QStringLiteral("routesDayStart"));
    if (!start) return true;
    return request.time && routeMicrosBetween(*start, *request.time) / 1'000'000 >= routeLimits::kWindowSeconds;
}

// A counter made anew, after the old one went with the user's profile, starts counting only once
// the user's last route is a whole window ago: the route stamp, which no client removes, outlives
// the counter, so deleting and re-making it never restarts a running day.
bool routeCounterStartsClean(const Request& request)
{
    const Timestamp* last = routeTime(storedUserDocument(request, QStringLiteral("rateLimits")), QStringLiteral("route"));
    if (!last) return true;
    return request.time && routeMicrosBetween(*last, *request.time) / 1'000'000 >= routeLimits::kWindowSeconds;
}

// routesCount goes up by exactly one, to at most 30, with the user's new route in the batch;
// a new window may begin with that route (count 1, start now) once the old one is over.
bool routeCountRisesWithRoute(const Request& request, const ValueMap* before, const ValueMap* after)
{
    if (!before && !routeCounterStartsClean(request)) return false;
    const auto was = routeInteger(before, QStringLiteral("routesCount"), 0);
    const auto now = routeInteger(after, QStringLiteral("routesCount"), 0);
    if (!was || !now) return false;
    const bool sameWindow = sameTopLevelField(before, after, QStringLiteral("routesDayStart")) && *now == *was + 1;
    const bool newWindow = routeWindowOver(request, before) && *now == 1 &&
                           routeIsRequestTime(request, after, QStringLiteral("routesDayStart"));
    return (sameWindow || newWindow) && *now <= routeLimits::kRoutesPerWindow && routeBatchCreatesOneOwnRoute(request);
}

// Back to 0 with a new window starting at the request's time, once the old one is over.
bool routeWindowRestarts(const Request& request)
{
    return routeWindowOver(request, request.existing) &&
           routeInteger(request.incoming, QStringLiteral("routesCount"), -1) == std::optional<std::int64_t>(0) &&
           routeIsRequestTime(request, request.incoming, QStringLiteral("routesDayStart"));
}

bool routeCounterFieldsKept(const Request& request)
{
    return sameTopLevelField(request.existing, request.incoming, QStringLiteral("routesCount")) &&
           sameTopLevelField(request.existing, request.incoming, QStringLiteral("routesDayStart"));
}

// --- creation -----------------------------------------------------------------------------------

// The document after the write carries this write's whole stamp: the request's time, the writer and
// a client time.
bool routeStampedNow(const Request& request)
{
    return routeTextIsUser(request, request.incoming, QStringLiteral("updatedBy")) &&
           routeIsRequestTime(request, request.incoming, QStringLiteral("updatedAt")) &&
           routeInteger(request.incoming, QStringLiteral("updatedAtClientMs"), -1).value_or(-1) >= 0;
}

// The co-author lists as a writer leaves them: ids are distinct non-empty texts naming neither the
// creator nor a path, at most three; names are texts. A co-author added by this write must not
// have refused co-authorship from the creator.
bool routeCoAuthorsSound(const Request& request, const QString& creatorId)
{
    const Value* idsValue = routeField(request.incoming, QStringLiteral("coAuthorIds"));
    const Value* namesValue = routeField(request.incoming, QStringLiteral("coAuthorNames"));
    const ValueList* ids = idsValue ? idsValue->toList() : nullptr;
    const ValueList* names = namesValue ? namesValue->toList() : nullptr;
    if ((idsValue && !ids) || (namesValue && !names)) return false;
    if (names) {
        for (const Value& name : *names) {
            const QString* text = name.getIf<QString>();
            if (!text || text->size() > routeLimits::kNameCharacters) return false;
        }
    }
    if (!ids) return true;
    if (static_cast<qsizetype>(ids->size()) > routeLimits::kCoAuthorsKept) return false;
    const Value* storedIds = routeField(request.existing, QStringLiteral("coAuthorIds"));
    const ValueList* before = storedIds ? storedIds->toList() : nullptr;
    QSet<QString> seen;
    for (const Value& id : *ids) {
        const QString* text = id.getIf<QString>();
        if (!text || text->isEmpty() || text->contains(QLatin1Char('/')) || *text == creatorId || seen.contains(*text))
            return false;
        seen.insert(*text);
        const bool added = !before || std::find(before->begin(), before->end(), id) == before->end();
        if (added && (!request.documents ||
                      request.documents->before(QStringLiteral("coAuthorBlocks/") + *text + QLatin1Char('_') + creatorId)))
            return false;
    }
    return true;
}

// A new route by its author: the wall's routeCount, the author's routesCount and the route stamp
// go up in the same batch; the repository's keys start fresh and the backend's are absent.
bool routeCreatedByAuthor(const Request& request)
{
    if (!request.signedIn() || !request.incoming || !request.documents || !request.time ||
        request.uid->contains(QLatin1Char('/')))
        return false;
    const ValueMap* route = request.incoming;
    if (!routeTextIsUser(request, route, QStringLiteral("creatorId"))) return false;
    const QString* wallId = routeText(route, QStringLiteral("wallId"));
    if (!wallId || *wallId != request.param(QStringLiteral("wallId"))) return false;
    for (const QString& key : routeBackendFields()) {
        if (route->contains(key)) return false;
    }
    const Timestamp* createdAt = routeTime(route, QStringLiteral("createdAt"));
    if (!createdAt || routeMicrosBetween(*request.time, *createdAt) / 1'000'000 > routeLimits::kClockSkewSeconds)
        return false;
    const Value* hidden = routeField(route, QStringLiteral("hidden"));
    if (hidden && !hidden->is<bool>()) return false;
    for (const char* stamped : {"visibleSince", "gradeSetAt"}) {
        const QString key = QString::fromLatin1(stamped);
        if (route->contains(key) && !routeIsRequestTime(request, route, key)) return false;
    }
    if (routeInteger(route, QStringLiteral("syncRevision"), -1) != std::optional<std::int64_t>(1)) return false;
    if (!routeStampedNow(request)) return false;
    // A new route has resolved no conflicts yet.
    const Value* conflicts = routeField(route, QStringLiteral("lastConflictFields"));
    const ValueList* conflictList = conflicts ? conflicts->toList() : nullptr;
    if ((conflicts && (!conflictList || !conflictList->empty())) ||
        routeInteger(route, QStringLiteral("lastConflictCount"), 0) != std::optional<std::int64_t>(0))
        return false;
    if (!routeCoAuthorsSound(request, *request.uid)) return false;

    const QString wallPath = routeWallPathOf(request.path);
    const ValueMap* wallBefore = request.documents->before(wallPath);
    const ValueMap* wallAfter = request.documents->after(wallPath);
    const auto routeCountBefore = routeInteger(wallBefore, QStringLiteral("routeCount"), 0);
    const auto routeCountAfter = routeInteger(wallAfter, QStringLiteral("routeCount"), 0);
    if (!wallBefore || !wallAfter || !routeCountBefore || routeCountAfter != *routeCountBefore + 1) return false;

    const QString counterPath = routeCounterPathOf(request);
    if (!routeCountRisesWithRoute(request, request.documents->before(counterPath), request.documents->after(counterPath)))
        return false;
    const ValueMap* stamps = request.documents->after(QStringLiteral("rateLimits/") + *request.uid);
    return routeIsRequestTime(request, stamps, QStringLiteral("route"));
}

// --- changes ------------------------------------------------------------------------------------

bool routeRevisionRaisedByOne(const Request& request)
{
    const auto before = routeInteger(request.existing, QStringLiteral("syncRevision"), 0);
    const auto after = routeInteger(request.incoming, QStringLiteral("syncRevision"), -1);
    return before && after && *after == *before + 1;
}

// The merged edit's keys, when a write changes them: the revision one up with the write's stamp,
// the conflict list (texts) and its count only with that revision.
bool routeMergeKeysSound(const Request& request, const QString& key)
{
    const ValueMap* in = request.incoming;
    if (!routeRevisionRaisedByOne(request) || !routeStampedNow(request)) return false;
    if (key == QLatin1String("syncRevision")) return true;
    if (key == QLatin1String("lastConflictCount")) return routeInteger(in, key, -1).value_or(-1) >= 0;
    if (key == QLatin1String("lastConflictFields")) {
        const Value* value = routeField(in, key);
        const ValueList* list = value ? value->toList() : nullptr;
        if (!list || static_cast<qsizetype>(list->size()) > routeLimits::kConflictFieldsKept) return false;
        for (const Value& entry : *list) {
            if (!entry.is<QString>()) return false;
        }
        return true;
    }
    return false;
}

// A route goes from hidden to shown in this write.
bool routePublishedNow(const Request& request)
{
    const Value* was = routeField(request.existing, QStringLiteral("hidden"));
    const Value* is = routeField(request.incoming, QStringLiteral("hidden"));
    return was && *was == Value(true) && is && *is == Value(false);
}

// createdAt stays; a legacy route without one gets one, and a stored one may come back rounded to
// the millisecond by a device that read it.
bool routeCreatedAtKept(const Request& request)
{
    const Timestamp* before = routeTime(request.existing, QStringLiteral("createdAt"));
    const Timestamp* after = routeTime(request.incoming, QStringLiteral("createdAt"));
    if (!after) return false;
    if (!before) {
        return request.time &&
               routeMicrosBetween(*request.time, *after) / 1'000'000 <= routeLimits::kClockSkewSeconds;
    }
    const std::int64_t drift = routeMicrosBetween(*before, *after);
    return drift > -routeLimits::kCreatedAtRoundingMicros && drift < routeLimits::kCreatedAtRoundingMicros;
}

// What every writer's change must respect: the author, the wall, the creation time and the
// backend's fields stay; the flags and server stamps keep their shapes.
bool routeCommonChangeSound(const Request& request, const QString& key)
{
    if (key == QLatin1String("creatorId") || routeBackendFields().contains(key)) return false;
    if (key == QLatin1String("wallId")) {
        const QString* wallId = routeText(request.incoming, key);
        return !routeField(request.existing, key) || (wallId && *wallId == request.param(QStringLiteral("wallId")));
    }
    if (key == QLatin1String("createdAt")) return routeCreatedAtKept(request);
    if (key == QLatin1String("hidden")) {
        const Value* hidden = routeField(request.incoming, key);
        return hidden && hidden->is<bool>();
    }
    // Each time stamp changes only with the operation that owns it: publishing, grading, writing.
    if (key == QLatin1String("visibleSince")) return routePublishedNow(request) && routeIsRequestTime(request, request.incoming, key);
    if (key == QLatin1String("gradeSetAt")) return routeGradeSetAtChangeSound(request) && routeStampedNow(request);
    if (key == QLatin1String("grade")) {
        const QString* grade = routeText(request.incoming, key);
        return grade && !grade->trimmed().isEmpty() && grade->size() <= routeLimits::kGradeCharacters;
    }
    if (routeStampFields().contains(key)) return routeStampedNow(request);
    if (routeMergeFields().contains(key)) return routeMergeKeysSound(request, key);
    return true;
}

// The stored list at the key, or an empty one.
ValueList routeStoredList(const ValueMap* map, const QString& key)
{
    const Value* value = routeField(map, key);
    const ValueList* list = value ? value->toList() : nullptr;
    return list ? *list : ValueList{};
}

// A co-author takes themselves off: both lists lose exactly that user's entries and keep the rest
// in order (a name the stored list lacked is written as "").
bool routeCoAuthorLeaves(const Request& request)
{
    const ValueList ids = routeStoredList(request.existing, QStringLiteral("coAuthorIds"));
    const ValueList names = routeStoredList(request.existing, QStringLiteral("coAuthorNames"));
    ValueList keptIds;
    ValueList keptNames;
    bool left = false;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const QString* id = ids[i].getIf<QString>();
        if (id && *id == *request.uid) {
            left = true;
            continue;
        }
        keptIds.push_back(ids[i]);
        keptNames.push_back(i < names.size() ? names[i] : Value(QString()));
    }
    return left && routeStoredList(request.incoming, QStringLiteral("coAuthorIds")) == keptIds &&
           routeStoredList(request.incoming, QStringLiteral("coAuthorNames")) == keptNames;
}

bool routeWriterIsCoAuthor(const Request& request)
{
    if (!request.signedIn()) return false;
    for (const Value& id : routeStoredList(request.existing, QStringLiteral("coAuthorIds"))) {
        const QString* text = id.getIf<QString>();
        if (text && *text == *request.uid) return true;
    }
    return false;
}

// The author edits everything but the guarded fields, the co-authors included; a co-author edits
// the same, but of the co-author lists only takes themselves off.
bool routeAuthorOrCoAuthorUpdate(const Request& request)
{
    const bool author = routeTextIsUser(request, request.existing, QStringLiteral("creatorId"));
    if (!author && !routeWriterIsCoAuthor(request)) return false;
    const QStringList changed = changedTopLevelFields(request.existing, request.incoming);
    const bool listsChanged = changed.contains(QStringLiteral("coAuthorIds")) || changed.contains(QStringLiteral("coAuthorNames"));
    if (listsChanged) {
        if (author) {
            if (!routeCoAuthorsSound(request, *request.uid)) return false;
        } else if (!routeCoAuthorLeaves(request)) {
            return false;
        }
    }
    for (const QString& key : changed) {
        if (!routeCommonChangeSound(request, key)) return false;
    }
    // The grade is theirs to change in the merged edit; elsewhere (the grade sheet) only while it is
    // open, as for anybody.
    return !routeWriteGrades(changed) || routeRevisionRaisedByOne(request) || routeWindowedGradeSound(request);
}

// --- placing on the plan ------------------------------------------------------------------------

bool routeMapCoordinate(const ValueMap* map, const QString& key)
{
    const Value* value = routeField(map, key);
    if (const auto* integer = value ? value->getIf<std::int64_t>() : nullptr) return *integer >= 0 && *integer <= 1;
    const auto* real = value ? value->getIf<double>() : nullptr;
    return real && std::isfinite(*real) && *real >= 0.0 && *real <= 1.0;
}

// The route has a place on the plan: both coordinates are numbers.
bool routeHasMapPlace(const ValueMap* map)
{
    for (const char* key : {"mapX", "mapY"}) {
        const Value* value = routeField(map, QString::fromLatin1(key));
        if (!value || !value->isNumber()) return false;
    }
    return true;
}

// A route without a place gets both coordinates at once, each within the plan.
bool routePlacedNow(const Request& request)
{
    return !routeHasMapPlace(request.existing) && routeMapCoordinate(request.incoming, QStringLiteral("mapX")) &&
           routeMapCoordinate(request.incoming, QStringLiteral("mapY"));
}

// Nothing, in any of the forms a record writes it: absent, null, false, "", [] or {}.
bool routeValueIsNothing(const Value* value)
{
    if (!value || value->isNull()) return true;
    if (const auto* flag = value->getIf<bool>()) return !*flag;
    if (const auto* text = value->getIf<QString>()) return text->isEmpty();
    if (const auto* list = value->toList()) return list->empty();
    if (const auto* map = value->toMap()) return map->isEmpty();
    return false;
}

// A name as read: word initials capitalised, blanks folded.
bool routeNamesReadAlike(const Value& before, const Value& after)
{
    const QString* a = before.getIf<QString>();
    const QString* b = after.getIf<QString>();
    return a && b && a->simplified().compare(b->simplified(), Qt::CaseInsensitive) == 0;
}

// The merged update writes the whole record back as the app read it: an empty field the stored
// route lacked, names as read, a creation time rounded to the millisecond. Those say what the
// stored route said.
bool routeRewrittenAlike(const Request& request, const QString& key)
{
    const Value* before = routeField(request.existing, key);
    const Value* after = routeField(request.incoming, key);
    if (routeValueIsNothing(before) && routeValueIsNothing(after)) return true;
    if (key == QLatin1String("createdAt")) return before && routeCreatedAtKept(request);
    if (key == QLatin1String("creatorName")) return before && after && routeNamesReadAlike(*before, *after);
    if (key == QLatin1String("coAuthorNames")) {
        const ValueList was = routeStoredList(request.existing, key);
        const ValueList is = routeStoredList(request.incoming, key);
        if (was.size() != is.size()) return false;
        for (std::size_t i = 0; i < was.size(); ++i) {
            if (!routeNamesReadAlike(was[i], is[i])) return false;
        }
        return true;
    }
    return false;
}

// Anybody signed in publishes a hidden route (hidden true → false, visibleSince now), sets its grade
// while the grade is open, with the write's stamp, and places a route that has no place on the plan
// through the merged update (its revision, conflicts and stamp); the merged edit's keys otherwise
// stay the author's and co-authors'.
bool routeCommunityUpdate(const Request& request)
{
    if (!request.signedIn()) return false;
    const QStringList changed = changedTopLevelFields(request.existing, request.incoming);
    const bool publishes = changed.contains(QStringLiteral("hidden"));
    const bool places = changed.contains(QStringLiteral("mapX")) || changed.contains(QStringLiteral("mapY"));
    if (places && !(routePlacedNow(request) && routeRevisionRaisedByOne(request) && routeStampedNow(request))) return false;
    for (const QString& key : changed) {
        if (key == QLatin1String("hidden")) {
            if (routeField(request.existing, key) == nullptr || *routeField(request.existing, key) != Value(true) ||
                !routeField(request.incoming, key) || *routeField(request.incoming, key) != Value(false))
                return false;
        } else if (key == QLatin1String("visibleSince")) {
            if (!publishes) return false;
        } else if (key == QLatin1String("mapX") || key == QLatin1String("mapY")) {
            // Checked above, both together.
        } else if (routeMergeFields().contains(key)) {
            if (!places) return false;
        } else if (key != QLatin1String("grade") && key != QLatin1String("gradeSetAt") &&
                   !routeStampFields().contains(key)) {
            if (!places || !routeRewrittenAlike(request, key)) return false;
            continue;
        }
        if (!routeCommonChangeSound(request, key)) return false;
    }
    if (publishes && !routeIsRequestTime(request, request.incoming, QStringLiteral("visibleSince"))) return false;
    if (!routeWriteGrades(changed)) return true;
    // A grade names who set it and when, as the grade sheet stamps it.
    return routeTextIsUser(request, request.incoming, QStringLiteral("updatedBy")) &&
           routeIsRequestTime(request, request.incoming, QStringLiteral("updatedAt")) && routeWindowedGradeSound(request);
}

// An imported problem (no creatorId at all) is completed by an owner account, naming the import
// as its creator.
bool routeImportedProblemCompletion(const Request& request)
{
    if (!request.ownerAccount || !request.existing || !request.incoming) return false;
    if (!request.path.startsWith(QStringLiteral("outdoorAreas/"))) return false;
    if (request.existing->contains(QStringLiteral("creatorId"))) return false;
    const QString* creator = routeText(request.incoming, QStringLiteral("creatorId"));
    return creator && *creator == routeImportCreator();
}

// A route of a competition's migration batch: the competition's rules decide the batch, the
// route keeps the backend's fields absent and its co-authors sound.
bool routeMigratedFromCompetition(const Request& request)
{
    for (const QString& key : routeBackendFields()) {
        if (request.incoming->contains(key)) return false;
    }
    return competitionMigrationRouteCreate(request) && routeCoAuthorsSound(request, *request.uid);
}

bool routeCreate(const Request& request)
{
    if (!routeVoteFieldsKept(request)) return false;
    if (routeRequesterIsAdmin(request)) return true;
    // Only a migration names the competition a route came from.
    if (request.incoming && request.incoming->contains(QStringLiteral("sourceCompetitionId")))
        return routeMigratedFromCompetition(request);
    return routeCreatedByAuthor(request);
}

bool routeUpdate(const Request& request)
{
    if (!request.signedIn() || !request.existing || !request.incoming || !routeVoteFieldsKept(request)) return false;
    if (routeRequesterIsAdmin(request) || routeImportedProblemCompletion(request)) return true;
    return routeAuthorOrCoAuthorUpdate(request) || routeCommunityUpdate(request);
}

// --- deletion -----------------------------------------------------------------------------------

// The author deletes the route and lowers the wall's routeCount in the same batch. A wall that is
// gone, or whose count is already 0, has nothing to lower.
bool routeAuthorDelete(const Request& request)
{
    if (!routeTextIsUser(request, request.existing, QStringLiteral("creatorId")) || !request.documents) return false;
    const QString wallPath = routeWallPathOf(request.path);
    const ValueMap* wallBefore = request.documents->before(wallPath);
    const ValueMap* wallAfter = request.documents->after(wallPath);
    if (!wallAfter) return true;
    const auto before = routeInteger(wallBefore, QStringLiteral("routeCount"), 0);
    const auto after = routeInteger(wallAfter, QStringLiteral("routeCount"), 0);
    if (!before || !after) return false;
    return *after == *before - 1 || (*before <= 0 && *after == *before);
}

bool routeDelete(const Request& request)
{
    if (!request.signedIn()) return false;
    // Deleting what is not there changes nothing (a repeated deletion).
    if (!request.existing) return true;
    return routeAuthorDelete(request) || removedWithWall(request);
}

}  // namespace

bool routeCounterCreateAccepted(const Request& request)
{
    const Value* start = routeField(request.incoming, QStringLiteral("routesDayStart"));
    if (start && !start->is<Timestamp>()) return false;
    if (routeInteger(request.incoming, QStringLiteral("routesCount"), 0) == std::optional<std::int64_t>(0))
        return routeCounterStartsClean(request);
    return request.signedIn() && routeCountRisesWithRoute(request, nullptr, request.incoming);
}

bool routeCounterUpdateAccepted(const Request& request)
{
    return routeCounterFieldsKept(request) ||
           (request.signedIn() && routeCountRisesWithRoute(request, request.existing, request.incoming)) ||
           routeWindowRestarts(request);
}

bool routeCounterAtZero(const Request& request)
{
    return routeInteger(request.existing, QStringLiteral("routesCount"), 0) == std::optional<std::int64_t>(0);
}

void addRouteRules(RuleTable& table)
{
    // Signed-in users read every route (also through the routes and problems collection groups, by
    // creator and co-author); the app leaves out hidden routes and shielded authors.
    for (const char* pattern : {"walls/{wallId}/routes/{routeId}", "outdoorAreas/{wallId}/problems/{routeId}"}) {
        table.match(QString::fromLatin1(pattern)).read(signedIn()).create(routeCreate).update(routeUpdate).remove(routeDelete);
    }
    // The climbers' votes on a route's grade (uid → -1, 0, +1), kept by the backend from their
    // ascents: signed-in users read them, no client writes them.
    table.match(QStringLiteral("gradeVotes/{routeId}")).read(signedIn());

    // "{blockerId}_{blockedId}": a user refuses co-authorship from a route author. Written (again)
    // only by the blocker, never removed; anyone signed in reads one by its id (the co-author
    // picker asks it), nobody lists who refused whom.
    const QString blockId = QStringLiteral("blockId");
    const Condition ownRefusal =
        allOf({incomingKeysExactly({"blockerId", "blockedId", "createdAt"}), incomingFieldIsUser(QStringLiteral("blockerId")),
               incomingFieldIsOtherUser(QStringLiteral("blockedId")),
               paramJoinsIncomingFields(blockId, QStringLiteral("blockerId"), QStringLiteral("_"), QStringLiteral("blockedId")),
               incomingFieldIsRequestTime(QStringLiteral("createdAt"))});
    table.match(QStringLiteral("coAuthorBlocks/{blockId}"))
        .get(signedIn())
        .create(ownRefusal)
        .update(allOf({ownRefusal, existingFieldIsUser(QStringLiteral("blockerId"))}));
}

}  // namespace vrex::backend::rules
