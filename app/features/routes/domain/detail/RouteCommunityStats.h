#pragma once

// What the climbers who sent a route report, worked out from their sent ascent records: how many
// sent it, the flash rate and the average attempts, and the perceived difficulty (the backend's
// grade votes when their document exists, else the climbers' own opinions).
//
// An imported ascent whose attempt count is not real (`triesUnknown`) counts as a climber and with
// its opinion, but not in the flash rate or the average attempts: those are over the records whose
// attempts are known, and unknown ("—") when the route has sends but none of them is.
#include "platform/firestore/Value.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// The part of one sent ascent record the statistics read.
struct SentAscentFacts {
    int attempts = 0;  // attempts before the send; 0 is a flash
    bool triesUnknown = false;
    std::optional<QString> difficultyOpinion;
};

struct RouteCommunityStats {
    int climbers = 0;
    int knownAttempts = 0;  // the records whose attempts are real
    int flashes = 0;        // among them
    std::int64_t totalAttempts = 0;
    int opinionCount = 0;
    double opinionAverage = 0;  // -1 easier .. +1 harder; 0 without opinions

    // The flash rate in whole percent, halves away from zero; none when no record's attempts are
    // known.
    std::optional<int> flashRatePercent() const;
    // The attempts a send took on average; none when no record's attempts are known.
    std::optional<double> averageAttempts() const;
};

// What the statistics read of one sent ascent document, read as the ascent record reads those
// fields, without reading the rest.
SentAscentFacts sentAscentFactsOf(const firestore::ValueMap& record);

RouteCommunityStats routeCommunityStats(const std::vector<SentAscentFacts>& sends);

// "67%"; "0%" without sends; "—" when the sends' attempts are all unknown.
QString flashRateText(const l10n::AppLocalizations& l, const RouteCommunityStats& stats);
// With exactly one decimal ("2.5", "1.0"); "0" without sends; "—" when the attempts are all unknown.
QString averageAttemptsText(const l10n::AppLocalizations& l, const RouteCommunityStats& stats);

// The perceived difficulty the bar shows: the average of the votes or opinions and how many there are.
struct DifficultyTally {
    double average = 0;
    int count = 0;

    // Where the bar's thumb sits, -1 (easier) .. +1 (harder).
    double barPosition() const;
    // The thumb is pale until somebody voted.
    bool isPale() const { return count < 1; }
    bool operator==(const DifficultyTally&) const = default;
};

// The votes of a route's `gradeVotes` document: every number of its `votes` map, truncated to a whole
// vote (other values and non-finite numbers skipped; a `votes` that is not a map holds none). None
// when there is no document.
std::optional<DifficultyTally> gradeVotesTally(const std::optional<firestore::ValueMap>& votesDocument);

// The votes when their document exists, else the climbers' opinions.
DifficultyTally perceivedDifficulty(const std::optional<firestore::ValueMap>& votesDocument,
                                    const RouteCommunityStats& stats);

}  // namespace vrex
