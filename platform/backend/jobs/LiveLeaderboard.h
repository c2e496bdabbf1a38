#pragma once

#include "platform/firestore/Value.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vrex::backend::jobs {

// One scorecard document of a competition: its id (the climber's uid or a guest id) and data.
struct LiveScorecard {
    QString uid;
    const firestore::ValueMap* data = nullptr;
};

// The ranking the backend publishes in competitions/{id}/leaderboard/live, without its updatedAt:
// "entries" best first, each {"u", "n" (the scorecard's climberName, absent when blank), "p" (its
// photo, absent when none), "r" (the shared place), "tops", "zones", "attemptsToTop",
// "attemptsToZone" (the totals of its results on the boulders that exist), "f" (finished), "c" and
// "rc" (the entrant's category and the shared place within it, absent without a category)}, and the
// flags "hidden" (the live ranking is off while the competition has not ended, or the ended one's
// results are kept back), "final" (finished or migrated) and "unpublished" (ended, results kept
// back). Scorecards without a result on an existing boulder are not listed. There are no entries
// while hidden, unpublished or frozen at `reference` (the ranking's last minutes, see
// liveRankingFrozenAt).
firestore::ValueMap liveLeaderboardOf(const firestore::ValueMap& competition, const QSet<QString>& boulderIds,
                                      const std::vector<LiveScorecard>& scorecards,
                                      const QHash<QString, QString>& categories, const firestore::Timestamp& reference);

// Whether the competition's ranking is frozen at the time: running, with freeze minutes (clamped to
// 0..600) and a planned end (startedAt + durationMinutes), and the time (pausedAt while paused) not
// before the planned end less the freeze minutes.
bool liveRankingFrozenAt(const firestore::ValueMap& competition, const firestore::Timestamp& at);

// When the running, unpaused competition's ranking freezes; none when it never does by itself.
std::optional<firestore::Timestamp> liveRankingFreezeStart(const firestore::ValueMap& competition);

// The competition's scoring version (1 when missing): the job ranks version 2 only.
std::int64_t liveScoringVersion(const firestore::ValueMap& competition);

}  // namespace vrex::backend::jobs
