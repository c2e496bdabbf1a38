/*
 * Turns a competition's stored fields into an entity and back, and derives from it what the rest
 * of the app asks about a competition. fromMap replaces missing or unusable fields with defaults,
 * and toMap writes a smaller set of fields whose omissions are matched to those defaults. The
 * planned end is computed from the start and the duration, and rankingFrozenAt builds on it to
 * decide when the leaderboard stops moving. compMissing works on an entity plus two facts its
 * caller supplies, the boulder count and whether a password is set.
 */
#include "core/competitions/CompetitionEntity.h"

#include "core/competitions/CompDates.h"
#include "core/utils/FsParse.h"

#include <algorithm>
#include <array>

namespace vrex {

namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// Used for both directions, so a status written by competitionStatusName is read back as the same
// one by parseCompetitionStatus.
constexpr std::array<std::pair<CompetitionStatus, const char*>, 4> kStatusNames{{
    {CompetitionStatus::scheduled, "scheduled"},
    {CompetitionStatus::running, "running"},
    {CompetitionStatus::finished, "finished"},
    {CompetitionStatus::migrated, "migrated"},
}};

// Flags that only a stored boolean true turns on (a text or a number does not).
bool storedTrue(const Value& value)
{
    const bool* flag = value.getIf<bool>();
    return flag != nullptr && *flag;
}

Value competitionTimestamp(const QDateTime& date) { return Value(firestore::Timestamp::fromDateTime(date)); }

// An absent date becomes an empty Value rather than a skipped field, so toMap still puts its key
// in the map.
Value competitionOptionalTimestamp(const std::optional<QDateTime>& date)
{
    return date ? competitionTimestamp(*date) : Value();
}

Value competitionOptionalText(const std::optional<QString>& text) { return text ? Value(*text) : Value(); }

Value competitionOptionalInt(const std::optional<std::int64_t>& number) { return number ? Value(*number) : Value(); }

// Minutes beyond this are no real duration; capping them keeps the date arithmetic in range.
constexpr std::int64_t kLongestMinutes = std::int64_t{1} << 40;

}  // namespace

QString competitionStatusName(CompetitionStatus status)
{
    for (const auto& [value, name] : kStatusNames) {
        if (value == status) return QString::fromLatin1(name);
    }
    return QStringLiteral("scheduled");
}

// A missing or unknown name is no error and counts as scheduled. The comparison is exact, so
// "Running" would be unknown too.
CompetitionStatus parseCompetitionStatus(const std::optional<QString>& name)
{
    if (!name) return CompetitionStatus::scheduled;
    for (const auto& [value, text] : kStatusNames) {
        if (*name == QLatin1String(text)) return value;
    }
    return CompetitionStatus::scheduled;
}

CompetitionEntity CompetitionEntity::fromMap(const QString& id, const ValueMap& data)
{
    const auto at = [&data](const char* key) -> const Value& { return data.value(QString::fromLatin1(key)); };
    CompetitionEntity c;
    c.id = id;
    c.name = FsParse::string(at("name"));
    c.location = FsParse::string(at("location"));
    c.photoUrl = FsParse::stringOrNull(at("photoUrl"));
    c.mapImageUrl = FsParse::stringOrNull(at("mapImageUrl"));
    c.linkedWallId = FsParse::stringOrNull(at("linkedWallId"));
    c.climberPasswordHash = FsParse::string(at("climberPasswordHash"));
    c.creatorId = FsParse::string(at("creatorId"));
    c.creatorName = FsParse::personName(at("creatorName"));
    // A record without a usable creation date gets the current time, so reading it twice can give
    // two different values.
    c.createdAt = compRequiredDate(at("createdAt"));
    c.scheduledStartAt = compOptionalDate(at("scheduledStartAt"));
    c.startedAt = compOptionalDate(at("startedAt"));
    c.finishedAt = compOptionalDate(at("finishedAt"));
    c.durationMinutes = FsParse::intOrNull(at("durationMinutes"));
    c.status = parseCompetitionStatus(FsParse::stringOrNull(at("status")));
    c.migratedWallId = FsParse::stringOrNull(at("migratedWallId"));
    c.isHiddenFromWalls = FsParse::boolean(at("isHiddenFromWalls"), false);
    // A record without a version counts as version 1, for which toMap still writes the password
    // hash.
    c.scoringVersion = FsParse::intOrNull(at("scoringVersion")).value_or(1);
    c.showLiveLeaderboard = FsParse::boolean(at("showLiveLeaderboard"), true);
    // Limited while still 64 bits wide, so that the cast to int cannot cut off a huge stored
    // number. A negative value becomes 0, which means no freeze.
    c.leaderboardFreezeMinutes = static_cast<int>(std::clamp<std::int64_t>(
        FsParse::intOrNull(at("leaderboardFreezeMinutes")).value_or(0), 0, kMaxLeaderboardFreezeMinutes));
    c.overtime = storedTrue(at("overtime"));
    c.routesWallId = FsParse::stringOrNull(at("routesWallId"));
    c.draft = storedTrue(at("draft"));
    c.mapFromWall = storedTrue(at("mapFromWall"));
    c.pausedAt = compOptionalDate(at("pausedAt"));
    c.passwordChangedAt = compOptionalDate(at("passwordChangedAt"));
    c.showGrades = storedTrue(at("showGrades"));
    c.showDescription = storedTrue(at("showDescription"));
    c.showTags = storedTrue(at("showTags"));
    c.showAuthors = storedTrue(at("showAuthors"));
    c.showMap = storedTrue(at("showMap"));
    c.showPaperCard = FsParse::boolean(at("showPaperCard"), true);
    c.useCategories = storedTrue(at("useCategories"));
    c.showResultsAtEnd = FsParse::boolean(at("showResultsAtEnd"), true);
    c.coverFromWall = storedTrue(at("coverFromWall"));
    c.plannedBoulders = FsParse::intOrNull(at("plannedBoulders"));
    c.coAuthorIds = FsParse::stringList(at("coAuthorIds"));
    c.coAuthorNames = FsParse::stringList(at("coAuthorNames"));
    c.spectatorIds = FsParse::stringList(at("spectatorIds"));
    c.spectatorNames = FsParse::stringList(at("spectatorNames"));
    c.resultsResetAt = FsParse::dateOrNull(at("resultsResetAt"));
    return c;
}

// Not a full mirror of fromMap: the id, overtime, draft, routesWallId, pausedAt, passwordChangedAt
// and the co-author and spectator lists are read there but not written here. Replacing a whole
// document with this map would drop those fields.
ValueMap CompetitionEntity::toMap() const
{
    ValueMap map;
    const auto put = [&map](const char* key, Value value) { map.insert(QString::fromLatin1(key), std::move(value)); };
    put("name", name);
    put("location", location);
    put("photoUrl", competitionOptionalText(photoUrl));
    put("mapImageUrl", competitionOptionalText(mapImageUrl));
    put("linkedWallId", competitionOptionalText(linkedWallId));
    // From version 2 on the hash is kept out of the map, even if the entity holds one.
    if (scoringVersion < 2) put("climberPasswordHash", climberPasswordHash);
    put("creatorId", creatorId);
    put("creatorName", creatorName);
    put("createdAt", competitionTimestamp(createdAt));
    put("scheduledStartAt", competitionOptionalTimestamp(scheduledStartAt));
    put("startedAt", competitionOptionalTimestamp(startedAt));
    put("finishedAt", competitionOptionalTimestamp(finishedAt));
    put("durationMinutes", competitionOptionalInt(durationMinutes));
    put("status", competitionStatusName(status));
    put("migratedWallId", competitionOptionalText(migratedWallId));
    put("isHiddenFromWalls", isHiddenFromWalls);
    put("scoringVersion", scoringVersion);
    put("showLiveLeaderboard", showLiveLeaderboard);
    // Left out at 0, which fromMap reads back as 0. The flags written only when true work the same
    // way, since a missing one is read as false.
    if (leaderboardFreezeMinutes > 0) put("leaderboardFreezeMinutes", leaderboardFreezeMinutes);
    if (mapFromWall) put("mapFromWall", true);
    if (showGrades) put("showGrades", true);
    if (showDescription) put("showDescription", true);
    if (showTags) put("showTags", true);
    if (showAuthors) put("showAuthors", true);
    if (showMap) put("showMap", true);
    // Written even when false, because fromMap takes a missing value as true. Skipping a false
    // here would turn the setting back on at the next read. showLiveLeaderboard and
    // showResultsAtEnd follow the same rule.
    put("showPaperCard", showPaperCard);
    if (useCategories) put("useCategories", true);
    put("showResultsAtEnd", showResultsAtEnd);
    if (coverFromWall) put("coverFromWall", true);
    if (plannedBoulders) put("plannedBoulders", *plannedBoulders);
    if (resultsResetAt) put("resultsResetAt", competitionTimestamp(*resultsResetAt));
    return map;
}

CompetitionEntity CompetitionEntity::freshDraft(const QString& creatorId, const QString& creatorName,
                                                const QDateTime& createdAt)
{
    CompetitionEntity c;
    c.creatorId = creatorId;
    c.creatorName = creatorName;
    c.createdAt = createdAt;
    c.status = CompetitionStatus::scheduled;
    c.isHiddenFromWalls = true;
    // With this version toMap leaves the password hash out.
    c.scoringVersion = 2;
    c.showLiveLeaderboard = true;
    c.showPaperCard = true;
    c.showResultsAtEnd = true;
    return c;
}

// An absent argument means "keep the current count", so this method cannot clear plannedBoulders.
CompetitionEntity CompetitionEntity::copyWith(std::optional<std::int64_t> newPlannedBoulders) const
{
    CompetitionEntity copy = *this;
    if (newPlannedBoulders) copy.plannedBoulders = newPlannedBoulders;
    return copy;
}

// The linked wall takes precedence; routesWallId counts only when there is none.
std::optional<QString> CompetitionEntity::wallId() const { return linkedWallId ? linkedWallId : routesWallId; }

std::optional<QDateTime> CompetitionEntity::plannedEndAt() const
{
    if (!startedAt || !durationMinutes) return std::nullopt;
    // The cap of 2^40 minutes is about 6.6e13 seconds, which still fits 64 bits when converted to
    // milliseconds. An unlimited stored value could already overflow in the multiplication by 60.
    const std::int64_t minutes = std::clamp(*durationMinutes, -kLongestMinutes, kLongestMinutes);
    const QDateTime end = startedAt->addSecs(minutes * 60);
    if (!end.isValid()) return std::nullopt;
    return end;
}

// With a start at 16:00, 120 minutes and a freeze of 15, the planned end is 18:00 and the ranking
// is frozen from 17:45 on, that minute included. It stays frozen past 18:00 for as long as the
// status is running.
bool CompetitionEntity::rankingFrozenAt(const QDateTime& now) const
{
    if (status != CompetitionStatus::running) return false;
    if (leaderboardFreezeMinutes <= 0) return false;
    const std::optional<QDateTime> end = plannedEndAt();
    if (!end) return false;
    // During a pause the moment of the pause counts instead of the current time. A competition
    // paused at 17:40 in that example does not freeze however long the pause lasts.
    const QDateTime reference = pausedAt ? *pausedAt : now;
    return reference >= end->addSecs(-std::int64_t{leaderboardFreezeMinutes} * 60);
}

bool CompetitionEntity::isOrganizer(const std::optional<QString>& uid) const
{
    // Turned away before the comparison, because an empty uid would otherwise match a record whose
    // creatorId is missing and was read as empty.
    if (!uid || uid->isEmpty()) return false;
    return *uid == creatorId || coAuthorIds.contains(*uid);
}

// Spaces at the ends do not count: " ab " has two characters left and is not a password.
bool compPasswordIsSet(const QString& password) { return password.trimmed().size() >= 3; }

// An empty result means nothing is missing. The entries come in a fixed order: name, location,
// cover, password, boulders.
std::vector<CompMissing> compMissing(const CompetitionEntity& competition, std::int64_t boulderCount, bool passwordSet)
{
    std::vector<CompMissing> missing;
    if (competition.name.trimmed().isEmpty()) missing.push_back(CompMissing::name);
    if (competition.location.trimmed().isEmpty()) missing.push_back(CompMissing::location);
    if (!competition.photoUrl || competition.photoUrl->trimmed().isEmpty()) missing.push_back(CompMissing::cover);
    if (!passwordSet) missing.push_back(CompMissing::password);
    // Without a positive plan one boulder is enough. With 12 planned, 11 are still reported as
    // missing boulders and 12 are not.
    const std::int64_t required =
        competition.plannedBoulders && *competition.plannedBoulders > 0 ? *competition.plannedBoulders : 1;
    if (boulderCount < required) missing.push_back(CompMissing::boulders);
    return missing;
}

}  // namespace vrex
