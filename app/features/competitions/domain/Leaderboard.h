#pragma once

#include "features/competitions/domain/CompCategory.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

// One row of the ranking the backend writes for a competition.
struct LeaderboardEntry {
    QString uid;
    QString name;
    std::optional<QString> photoUrl;
    std::int64_t rank = 0;  // overall place, 1 for the best, shared on ties
    std::int64_t tops = 0;
    std::int64_t zones = 0;
    std::int64_t attemptsToTop = 0;
    std::int64_t attemptsToZone = 0;
    bool finished = false;
    std::optional<CompCategory> category;
    std::optional<std::int64_t> categoryRank;

    // One stored entry map; a blank or missing name reads as the current language's "Climber".
    static LeaderboardEntry fromMap(const firestore::ValueMap& data);

    bool operator==(const LeaderboardEntry&) const = default;
};

// The ranking document `competitions/{id}/leaderboard/live`, written only by the backend.
struct Leaderboard {
    std::vector<LeaderboardEntry> entries;  // best first, as stored
    bool hidden = false;       // not shown to climbers while the competition runs
    bool isFinal = false;      // the competition has ended
    bool unpublished = false;  // the final ranking is not published
    std::optional<QDateTime> updatedAt;

    // The document data: entries that are not maps are skipped, those without a uid dropped.
    static Leaderboard fromMap(const firestore::ValueMap& data);

    // True when any entry has a category.
    bool hasCategories() const;
    // The first entry of the given user.
    std::optional<LeaderboardEntry> entryFor(const QString& uid) const;
    // The entries of one category with their places within it: neighbours tie when their category
    // places (or overall places where an entry has none) are equal.
    std::vector<RankedItem<LeaderboardEntry>> inCategory(CompCategory category) const;

    bool operator==(const Leaderboard&) const = default;
};

}  // namespace vrex
