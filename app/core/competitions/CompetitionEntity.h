#pragma once

#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

// A competition's life cycle, stored by name under "status". A paused competition stays `running`
// (with `pausedAt` set); a reset one is `scheduled` again.
enum class CompetitionStatus { scheduled, running, finished, migrated };

// The stored name of a status ("scheduled", "running", "finished", "migrated").
QString competitionStatusName(CompetitionStatus status);
// The status whose name equals the text exactly; `scheduled` for anything else and for none.
CompetitionStatus parseCompetitionStatus(const std::optional<QString>& name);

// What a draft still lacks before it can be published, in the order it is reported.
enum class CompMissing { name, location, cover, password, boulders };

// The most minutes before the planned end at which the ranking may freeze.
inline constexpr int kMaxLeaderboardFreezeMinutes = 600;

// One competition, as stored in `competitions/{id}`. Every field but `id` is stored under its own
// name; fromMap never fails (wrong types fall back), toMap leaves out the keys it does not write.
struct CompetitionEntity {
    QString id;
    QString name;
    QString location;
    std::optional<QString> photoUrl;
    std::optional<QString> mapImageUrl;
    std::optional<QString> linkedWallId;
    // The climbers' password digest of version-1 competitions; later versions keep it private.
    QString climberPasswordHash;
    QString creatorId;
    QString creatorName;
    QDateTime createdAt;
    std::optional<QDateTime> scheduledStartAt;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> finishedAt;
    std::optional<std::int64_t> durationMinutes;
    CompetitionStatus status = CompetitionStatus::scheduled;
    std::optional<QString> migratedWallId;
    bool isHiddenFromWalls = false;
    // 1: legacy per-attempt documents; 2: scorecards; above 2: a version this app cannot score.
    std::int64_t scoringVersion = 1;
    bool showLiveLeaderboard = true;
    // 0..600; 0 means the ranking never freezes.
    int leaderboardFreezeMinutes = 0;
    bool overtime = false;
    // The wall link of older documents; wallId() prefers linkedWallId.
    std::optional<QString> routesWallId;
    bool draft = false;
    bool mapFromWall = false;
    std::optional<QDateTime> pausedAt;
    std::optional<QDateTime> passwordChangedAt;
    bool showGrades = false;
    bool showDescription = false;
    bool showTags = false;
    bool showAuthors = false;
    bool showMap = false;
    bool showPaperCard = true;
    bool useCategories = false;
    bool showResultsAtEnd = true;
    bool coverFromWall = false;
    std::optional<std::int64_t> plannedBoulders;
    QStringList coAuthorIds;
    QStringList coAuthorNames;
    QStringList spectatorIds;
    QStringList spectatorNames;
    // When the results were last reset (server time): results and finishes made before it are stale
    // and are dropped rather than written back.
    std::optional<QDateTime> resultsResetAt;

    // The record of a stored document; never fails.
    static CompetitionEntity fromMap(const QString& id, const firestore::ValueMap& data);
    // The stored form: dates as timestamps, conditional keys left out (absent, not null).
    firestore::ValueMap toMap() const;

    // A new draft as the creation wizard starts it: the organiser as creator, scheduled, hidden,
    // scoring version 2, every other option at its default.
    static CompetitionEntity freshDraft(const QString& creatorId, const QString& creatorName,
                                        const QDateTime& createdAt);

    // A copy with a new planned number of boulders; none keeps the old one.
    CompetitionEntity copyWith(std::optional<std::int64_t> plannedBoulders) const;

    // linkedWallId, else the older routesWallId.
    std::optional<QString> wallId() const;
    // startedAt plus the duration; none while either is missing. Pauses move startedAt instead.
    std::optional<QDateTime> plannedEndAt() const;
    // Whether the ranking is frozen at `now` (at `pausedAt` while paused); the boundary counts as frozen.
    bool rankingFrozenAt(const QDateTime& now) const;
    // The creator or a co-organiser; never an empty id.
    bool isOrganizer(const std::optional<QString>& uid) const;
    bool isPaused() const { return pausedAt.has_value(); }

    bool operator==(const CompetitionEntity&) const = default;
};

// Whether a climbers' password counts as set: at least 3 characters once trimmed.
bool compPasswordIsSet(const QString& password);

// What the draft still lacks, in the order of CompMissing. `boulderCount` is the number of complete
// boulders; at least `plannedBoulders` (when above 0) or else one are required.
std::vector<CompMissing> compMissing(const CompetitionEntity& competition, std::int64_t boulderCount,
                                     bool passwordSet);

}  // namespace vrex
