#pragma once

// The wall's leaderboard: its climbers ranked by how many of its routes they sent. No points and
// no grade weighting: each sent route counts once for its climber.
#include "core/ascents/RouteStat.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex {

struct WallRankEntry {
    QString uid;
    // The climber's latest name on their records, else the uid.
    QString name;
    std::optional<QString> photoUrl;
    int count = 0;

    bool operator==(const WallRankEntry&) const = default;
};

// The climbers of the records (a wall's sends, one per climber and route) in rank order: most
// sends first, equal counts in the order the climbers first appear. A record's name and photo
// replace earlier ones; a record without one (missing or blank) keeps what came before. The entry
// at position i has rank i + 1, so equal counts still get different ranks.
std::vector<WallRankEntry> buildRanking(const std::vector<RouteStat>& records);

// What a rank shows: a medal for the first three ("🥇", "🥈", "🥉"), else "#" and the rank.
QString rankBadgeText(int rank);
bool rankHasMedal(int rank);

}  // namespace vrex
