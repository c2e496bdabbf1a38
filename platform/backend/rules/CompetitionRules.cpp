/*
 * Decides who may read, create, change and remove competitions and the documents around them, by
 * binding path patterns to conditions in a rule table. A rule judges one Request: existing is the
 * document before the write, incoming the document after it, and documents looks up other paths
 * before and after the whole batch. Write rules join who the writer is with what the fields hold,
 * and null tests come early in each chain because later steps dereference uid and incoming. Two
 * further functions judge routes that a batch brings to a wall from a finished competition, by
 * counting them over the batch and comparing the number with the wall's counter.
 */
#include "platform/backend/rules/CompetitionRules.h"

#include "platform/backend/rules/Conditions.h"
#include "platform/crypto/ConstantTime.h"

#include <cstdint>

namespace vrex::backend::rules {

using namespace conditions;

namespace {

using firestore::FieldPath;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

namespace compRuleLimits {
// These limits count UTF-16 units, as QString::size() does, so a character stored as a surrogate
// pair uses two: 40 such characters fill the 80 units of a climber's name.
constexpr qsizetype kClimberName = 80;
constexpr qsizetype kEntrantName = 120;
constexpr qsizetype kPhotoUrl = 2048;
constexpr qsizetype kClientVersion = 32;
// Bounds both the stored digests and the joinProof sent to match them. If the digest limit alone
// were raised, a longer digest could be stored that no accepted proof would equal.
constexpr qsizetype kProof = 256;
constexpr qsizetype kPassword = 64;
// More than any competition plans (200), so a scorecard cannot grow without bound.
constexpr qsizetype kResults = 400;
}  // namespace compRuleLimits

const QString& compParam()
{
    static const QString name = QStringLiteral("compId");
    return name;
}

// Joins without checking the id. An id taken from a document's field must pass compSafeId first,
// since "a/boulders/b" would name a document below competition a.
QString compDocumentPath(const QString& compId)
{
    return QStringLiteral("competitions/") + compId;
}

bool compSafeId(const QString* id)
{
    return id && !id->isEmpty() && !id->contains(QLatin1Char('/'));
}

// Once this holds, request.uid may be dereferenced, so it has to stand before any such use. The
// slash test is the same one storedUserDocument makes before building a path from the uid.
bool compWriterUsable(const Request& request)
{
    return request.signedIn() && !request.uid->contains(QLatin1Char('/'));
}

// The role comes from the roles document as stored before the batch, so a batch cannot grant the
// role that it is then judged by.
bool compAdmin(const Request& request)
{
    return userHasRole(QStringLiteral("admin"))(request);
}

// The competition names the user as its creator or one of its co-organisers.
bool compOrganisedBy(const ValueMap* competition, const QString& uid)
{
    // An empty uid is refused before any comparison, as it would equal an empty creatorId.
    if (!competition || uid.isEmpty()) return false;
    const QString* creator = competition->value(QStringLiteral("creatorId")).getIf<QString>();
    if (creator && *creator == uid) return true;
    const ValueList* coAuthors = competition->value(QStringLiteral("coAuthorIds")).toList();
    if (!coAuthors) return false;
    for (const Value& id : *coAuthors) {
        const QString* text = id.getIf<QString>();
        if (text && *text == uid) return true;
    }
    return false;
}

// The writer organises the competition at this path, as stored or as the batch leaves it (a batch
// that changes the competition itself is judged by the competition's own row), or is an admin.
bool compOrganiserOf(const Request& request, const QString& compPath)
{
    if (!compWriterUsable(request) || !request.documents) return false;
    if (compAdmin(request)) return true;
    // Looking at the state after the batch lets one batch create a competition and its boulders:
    // nothing stored names the writer yet, but the new creatorId does.
    return compOrganisedBy(request.documents->before(compPath), *request.uid) ||
           compOrganisedBy(request.documents->after(compPath), *request.uid);
}

bool compOrganiser(const Request& request)
{
    return compOrganiserOf(request, compDocumentPath(request.param(compParam())));
}

// Null stands for a missing map as well as a missing field, so request.existing can be passed on a
// create without a test of its own.
const Value* compField(const ValueMap* map, const char* key)
{
    return map ? map->find(QString::fromLatin1(key)) : nullptr;
}

// The field, when present, holds a text of at most so many UTF-16 units.
bool compTextIfPresent(const ValueMap* map, const char* key, qsizetype maxUnits)
{
    const Value* value = compField(map, key);
    // Absence passes, so a required field needs a presence test besides this one, as compJoin
    // makes for displayName.
    if (!value) return true;
    const QString* text = value->getIf<QString>();
    return text && text->size() <= maxUnits;
}

bool compIntegerIfPresent(const ValueMap* map, const char* key)
{
    const Value* value = compField(map, key);
    return !value || value->is<std::int64_t>();
}

// The field, when present, equals the wildcard's segment (a document's own id or its competition).
bool compFieldNamesParam(const Request& request, const char* key, const QString& param)
{
    const Value* value = compField(request.incoming, key);
    if (!value) return true;
    const QString* text = value->getIf<QString>();
    return text && *text == request.param(param);
}

// --- the competition document ------------------------------------------------------------------

bool compCreate(const Request& request)
{
    if (!compWriterUsable(request) || !request.incoming) return false;
    const bool mayCreate = userHasRole(QStringLiteral("organizer"))(request) || compAdmin(request);
    // Admins too must name themselves in creatorId: the role opens the right to create, not to
    // create in another user's name.
    return mayCreate && incomingFieldIsUser(FieldPath(QStringLiteral("creatorId")))(request);
}

bool compUpdate(const Request& request)
{
    if (!compWriterUsable(request) || !request.existing || !request.incoming) return false;
    if (!sameTopLevelField(request.existing, request.incoming, QStringLiteral("creatorId"))) return false;
    // Judged by the stored document alone. A writer who adds their own uid to coAuthorIds in this
    // very write is not an organiser yet.
    return compAdmin(request) || compOrganisedBy(request.existing, *request.uid);
}

bool compDelete(const Request& request)
{
    if (!compWriterUsable(request)) return false;
    // Deleting what is not there changes nothing (a repeated deletion).
    if (!request.existing) return true;
    // Co-organisers may change a competition but not delete it, hence the test of creatorId alone
    // instead of compOrganisedBy.
    return compAdmin(request) || existingFieldIsUser(FieldPath(QStringLiteral("creatorId")))(request);
}

// --- the password digests ------------------------------------------------------------------------

bool compSecretPath(const Request& request)
{
    return request.param(QStringLiteral("docId")) == QLatin1String("secret");
}

bool compSecretWrite(const Request& request)
{
    if (!compSecretPath(request) || !compOrganiser(request) || !request.incoming) return false;
    static const Condition keys = incomingKeysAmong({"climberPasswordHash", "climberPasswordHashLower", "climberPassword"});
    // None of the three fields is required. compProofMatches passes over a digest that is missing
    // or empty, so one digest alone is enough for joining.
    return keys(request) && compTextIfPresent(request.incoming, "climberPasswordHash", compRuleLimits::kProof) &&
           compTextIfPresent(request.incoming, "climberPasswordHashLower", compRuleLimits::kProof) &&
           compTextIfPresent(request.incoming, "climberPassword", compRuleLimits::kPassword);
}

// --- participants --------------------------------------------------------------------------------

// The proof equals one of the stored digests, compared in time that tells nothing of either.
bool compProofMatches(const Request& request)
{
    if (!request.incoming || !request.documents) return false;
    const QString* proof = request.incoming->value(QStringLiteral("joinProof")).getIf<QString>();
    if (!proof || proof->isEmpty() || proof->size() > compRuleLimits::kProof) return false;
    // A secret written in the same batch does not count, because the stored state is read. Without
    // a stored secret joining is refused, not left open.
    const ValueMap* secret =
        request.documents->before(compDocumentPath(request.param(compParam())) + QStringLiteral("/private/secret"));
    if (!secret) return false;
    const QByteArray given = proof->toUtf8();
    bool matched = false;
    for (const char* key : {"climberPasswordHash", "climberPasswordHashLower"}) {
        const QString* digest = secret->value(QString::fromLatin1(key)).getIf<QString>();
        // Both digests are compared, so the time taken does not tell which one matched.
        if (digest && !digest->isEmpty() && crypto::constantTimeEquals(given, digest->toUtf8())) matched = true;
    }
    return matched;
}

// Serves create and update alike, so joining again needs the proof again and a fresh joinedAt.
bool compJoin(const Request& request)
{
    // The exact key set leaves no room for extra fields and makes all four required, so the
    // if-present tests below are left to check type, value and length.
    static const Condition shape =
        allOf({isUser(QStringLiteral("uid")), incomingKeysExactly({"uid", "displayName", "joinProof", "joinedAt"}),
               incomingFieldIsRequestTime(FieldPath(QStringLiteral("joinedAt")))});
    return compWriterUsable(request) && shape(request) && compFieldNamesParam(request, "uid", QStringLiteral("uid")) &&
           compTextIfPresent(request.incoming, "displayName", compRuleLimits::kClimberName) &&
           compField(request.incoming, "displayName") && compProofMatches(request);
}

bool compOwnOrOrganiser(const Request& request)
{
    // The user's own id is tried first, so a climber reaching their own document needs no look at
    // the competition.
    return isUser(QStringLiteral("uid"))(request) || compOrganiser(request);
}

// --- entrants ------------------------------------------------------------------------------------

bool compCategoryIfPresent(const Request& request)
{
    static const Condition oneOf = incomingFieldIsOneOf(FieldPath(QStringLiteral("category")), {"m", "f"});
    return !compField(request.incoming, "category") || oneOf(request);
}

bool compEntrantShape(const Request& request)
{
    static const Condition keys = incomingKeysAmong({"uid", "fullName", "category", "updatedAt"});
    static const Condition stamped = incomingFieldIsRequestTime(FieldPath(QStringLiteral("updatedAt")));
    // The key test allows fields to be missing, yet updatedAt is required in effect, because the
    // time stamp test fails without it.
    return request.incoming && keys(request) && stamped(request) &&
           compFieldNamesParam(request, "uid", QStringLiteral("uid")) && compCategoryIfPresent(request) &&
           compTextIfPresent(request.incoming, "fullName", compRuleLimits::kEntrantName);
}

// Organisers set categories (of climbers and of guests) and never a person's name.
bool compEntrantCategoryByOrganiser(const Request& request)
{
    if (!compOrganiser(request)) return false;
    // On a create existing is null, and the names then count as the same just when the new
    // document has none. An organiser can so create an entrant with a category, but not with a
    // name.
    return sameTopLevelField(request.existing, request.incoming, QStringLiteral("fullName"));
}

bool compEntrantWrite(const Request& request)
{
    return compEntrantShape(request) && (isUser(QStringLiteral("uid"))(request) || compEntrantCategoryByOrganiser(request));
}

// --- scorecards ----------------------------------------------------------------------------------

// One result as the climber's device encodes it: failed attempts, zone, top, the attempts to them
// and the result's time, every one an integer.
bool compResultShaped(const Value& value)
{
    const ValueMap* result = value.toMap();
    if (!result) return false;
    // No key is required, so an empty result passes. A result with f = 2 and t = 1 passes too,
    // while an unknown key x or a fractional f is refused.
    for (const auto& [key, field] : *result) {
        static const QStringList keys{QStringLiteral("f"), QStringLiteral("z"), QStringLiteral("t"), QStringLiteral("az"),
                                      QStringLiteral("at"), QStringLiteral("u")};
        if (!keys.contains(key) || !field.is<std::int64_t>()) return false;
    }
    return true;
}

bool compResultsShaped(const ValueMap* scorecard)
{
    const Value* value = compField(scorecard, "results");
    if (!value) return true;
    const ValueMap* results = value->toMap();
    // The size is tested before the entries are visited: 400 results go on to the loop, 401 are
    // refused at once.
    if (!results || static_cast<qsizetype>(results->size()) > compRuleLimits::kResults) return false;
    for (const auto& [boulderId, result] : *results) {
        if (boulderId.isEmpty() || !compResultShaped(result)) return false;
    }
    return true;
}

// The climber has joined: their participant document is stored or created by the same batch.
bool compClimberJoined(const Request& request)
{
    if (!request.documents) return false;
    const QString path = compDocumentPath(request.param(compParam())) + QStringLiteral("/participants/") +
                         request.param(QStringLiteral("uid"));
    // Counting the state after the batch lets a climber join and send a first scorecard together.
    return request.documents->before(path) || request.documents->after(path);
}

// A climber's own scorecard: the device's fields only, the organiser's left as they are, and a
// finished scorecard stays finished. Once finished (by the climber's hand-in or an organiser's
// lock) its results, totals and finish change only by an organiser's hand: the climber's device may
// send them again as they stand, nothing else.
bool compClimberScorecardWrite(const Request& request)
{
    static const Condition scoreKept =
        fieldsUnchanged({"results", "tops", "zones", "attemptsToTop", "attemptsToZone", "rankKey", "finished"});
    static const Condition own = isUser(QStringLiteral("uid"));
    // The organiser's four fields are listed as well, because incoming is the whole document after
    // the write and still carries them on a climber's update.
    static const Condition keys =
        incomingKeysAmong({"uid", "competitionId", "climberName", "climberPhotoUrl", "results", "tops", "zones",
                           "attemptsToTop", "attemptsToZone", "rankKey", "finished", "updatedAt", "clientVersion",
                           "manual", "guest", "editedBy", "attempts"});
    // On a create there is no earlier value to keep, so the climber cannot send these four at all.
    static const Condition organisersFields = fieldsUnchanged({"manual", "guest", "editedBy", "attempts"});
    static const Condition stamped = incomingFieldIsRequestTime(FieldPath(QStringLiteral("updatedAt")));
    if (!compWriterUsable(request) || !request.incoming || !own(request) || !keys(request) ||
        !organisersFields(request) || !stamped(request) || !compClimberJoined(request))
        return false;
    if (!compFieldNamesParam(request, "uid", QStringLiteral("uid")) ||
        !compFieldNamesParam(request, "competitionId", compParam()))
        return false;
    for (const char* count : {"tops", "zones", "attemptsToTop", "attemptsToZone", "rankKey"}) {
        if (!compIntegerIfPresent(request.incoming, count)) return false;
    }
    const Value* finished = compField(request.incoming, "finished");
    if (finished && !finished->is<bool>()) return false;
    const Value* wasFinished = compField(request.existing, "finished");
    // Going from unfinished to finished is open to the climber. With finished stored as true, a
    // write that drops it or sets it to false is refused, and so is one that raises tops from 4 to
    // 5. Sending the same scores with finished true passes, so a repeated hand-in does no harm,
    // and climberName may still change.
    if (wasFinished && *wasFinished == Value(true) && !(finished && *finished == Value(true) && scoreKept(request)))
        return false;
    return compTextIfPresent(request.incoming, "climberName", compRuleLimits::kClimberName) &&
           compTextIfPresent(request.incoming, "climberPhotoUrl", compRuleLimits::kPhotoUrl) &&
           compTextIfPresent(request.incoming, "clientVersion", compRuleLimits::kClientVersion) &&
           compResultsShaped(request.incoming);
}

// Organisers correct results, lock scorecards and add guests; the document stays the competition's.
bool compOrganiserScorecardWrite(const Request& request)
{
    // The climber's key list, time stamp and finished lock do not apply here, which lets
    // organisers set their own fields and reopen a finished scorecard.
    return request.incoming && compOrganiser(request) && compFieldNamesParam(request, "uid", QStringLiteral("uid")) &&
           compFieldNamesParam(request, "competitionId", compParam()) && compResultsShaped(request.incoming);
}

bool compScorecardWrite(const Request& request)
{
    return compClimberScorecardWrite(request) || compOrganiserScorecardWrite(request);
}

// --- legacy attempts -------------------------------------------------------------------------------

// A legacy attempt goes with its competition: removed by that competition's organisers.
bool compAttemptDelete(const Request& request)
{
    if (!compWriterUsable(request)) return false;
    if (!request.existing) return true;
    // The path competitionAttempts/{attemptId} names no competition, so the attempt's own stored
    // field tells whose organisers decide. The id is checked before it becomes part of a path.
    const QString* compId = request.existing->value(QStringLiteral("competitionId")).getIf<QString>();
    return compSafeId(compId) && compOrganiserOf(request, compDocumentPath(*compId));
}

}  // namespace

std::int64_t competitionMigratedRoutesCreated(const Request& request, const QString& routesCollection)
{
    if (!request.documents || routesCollection.isEmpty()) return -1;
    std::int64_t created = 0;
    for (const QString& path : request.documents->writtenPaths()) {
        // Keeps documents directly in the collection. For walls/w1/routes, the path
        // walls/w1/routes/r1 has three slashes and counts, while a document nested below r1 has
        // five and is skipped.
        if (path.section(QLatin1Char('/'), 0, 2) != routesCollection || path.count(QLatin1Char('/')) != 3) continue;
        const ValueMap* before = request.documents->before(path);
        const ValueMap* after = request.documents->after(path);
        if (before && !after) return -1;  // a migration removes nothing
        if (before) continue;
        // Deleting a route that was never stored also ends here with -1, as it has no document on
        // either side of the batch.
        if (!after || !compSafeId(after->value(QStringLiteral("sourceCompetitionId")).getIf<QString>())) return -1;
        ++created;
    }
    return created;
}

bool competitionMigrationRouteCreate(const Request& request)
{
    if (!compWriterUsable(request) || !request.incoming || !request.documents) return false;
    const QStringList segments = request.path.split(QLatin1Char('/'));
    if (segments.size() != 4 || segments[0] != QLatin1String("walls") || segments[2] != QLatin1String("routes"))
        return false;
    const ValueMap* route = request.incoming;
    const QString* compId = route->value(QStringLiteral("sourceCompetitionId")).getIf<QString>();
    if (!compSafeId(compId)) return false;
    // Read as stored, unlike in compOrganiserOf, so one batch cannot both finish a competition, or
    // add an organiser to it, and migrate its routes.
    const ValueMap* competition = request.documents->before(compDocumentPath(*compId));
    const QString* status = competition ? competition->value(QStringLiteral("status")).getIf<QString>() : nullptr;
    // Being an admin gives no shortcut here: the competition itself must name the writer.
    if (!status || *status != QLatin1String("finished") || !compOrganisedBy(competition, *request.uid)) return false;
    if (!incomingFieldIsUser(FieldPath(QStringLiteral("creatorId")))(request)) return false;
    const QString* wallId = route->value(QStringLiteral("wallId")).getIf<QString>();
    if (!wallId || *wallId != segments[1]) return false;

    const QString wallPath = segments[0] + QLatin1Char('/') + segments[1];
    const ValueMap* wallBefore = request.documents->before(wallPath);
    const ValueMap* wallAfter = request.documents->after(wallPath);
    if (!wallBefore || !wallAfter) return false;
    const Value* countBefore = wallBefore->find(QStringLiteral("routeCount"));
    const Value* countAfter = wallAfter->find(QStringLiteral("routeCount"));
    // A wall without routeCount starts from 0. A count that is no integer becomes -1, and the next
    // test refuses it together with negative counts.
    const std::int64_t was = countBefore ? (countBefore->getIf<std::int64_t>() ? *countBefore->getIf<std::int64_t>() : -1) : 0;
    const std::int64_t* now = countAfter ? countAfter->getIf<std::int64_t>() : nullptr;
    if (was < 0 || !now) return false;
    const std::int64_t created = competitionMigratedRoutesCreated(request, wallPath + QStringLiteral("/routes"));
    // With 12 stored and three routes created, 15 passes and 14 or 16 does not; each of the three
    // is judged against the same rise of 3. Demanding at least one also turns away the -1 of a
    // failed count, which a counter lowered by one would otherwise equal.
    return created >= 1 && *now - was == created;
}

// The conditions look up compId, uid and docId by name, so renaming a wildcard in a pattern means
// changing them as well.
void addCompetitionRules(RuleTable& table)
{
    const Condition organiser = compOrganiser;
    table.match(QStringLiteral("competitions/{compId}"))
        .read(signedIn())
        .create(compCreate)
        .update(compUpdate)
        .remove(compDelete);
    table.match(QStringLiteral("competitions/{compId}/boulders/{boulderId}")).read(signedIn()).write(organiser);
    table.match(QStringLiteral("competitions/{compId}/private/{docId}"))
        .get(allOf({compSecretPath, organiser}))
        .create(compSecretWrite)
        .update(compSecretWrite)
        .remove(allOf({compSecretPath, organiser}));
    // Written by the backend's ranking alone.
    table.match(QStringLiteral("competitions/{compId}/leaderboard/{docId}")).read(signedIn());
    // Fetching and listing are granted apart, because a climber may see their own scorecard while
    // a listing takes in those of others.
    table.match(QStringLiteral("competitions/{compId}/scorecards/{uid}"))
        .get(compOwnOrOrganiser)
        .list(organiser)
        .create(compScorecardWrite)
        .update(compScorecardWrite)
        .remove(organiser);
    table.match(QStringLiteral("competitions/{compId}/participants/{uid}"))
        .get(compOwnOrOrganiser)
        .list(organiser)
        .create(compJoin)
        .update(compJoin)
        .remove(compOwnOrOrganiser);
    table.match(QStringLiteral("competitions/{compId}/entrants/{uid}"))
        .get(compOwnOrOrganiser)
        .list(organiser)
        .create(compEntrantWrite)
        .update(compEntrantWrite)
        .remove(compOwnOrOrganiser);
    table.match(QStringLiteral("competitionAttempts/{attemptId}")).read(signedIn()).remove(compAttemptDelete);
}

}  // namespace vrex::backend::rules
