#pragma once

#include "features/competitions/domain/BoulderAttempt.h"
#include "platform/competitions/ResultScoring.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

// One ranked climber with their totals.
struct CompScore {
    QString uid;
    QString name;
    std::optional<QString> photoUrl;
    std::int64_t tops = 0;
    std::int64_t zones = 0;
    std::int64_t attemptsToTop = 0;
    std::int64_t attemptsToZone = 0;

    // The totals as the shared scoring rule reads them.
    competitions::ScoreTotals totals() const;

    bool operator==(const CompScore&) const = default;
};

// A climber's totals as one number, with the printable sum for the exports.
struct BackendPoints {
    std::int64_t points = 0;
    QString formula;
    bool operator==(const BackendPoints&) const = default;
};

// The climbers of the given results, best first. Each result is made self-consistent and counted
// for its climber; a climber takes the name of their last result in list order. Tied climbers
// keep no guaranteed order among themselves.
std::vector<CompScore> rankClimbers(const std::vector<BoulderAttempt>& attempts);

// Negative when `a` ranks higher, positive when lower, 0 on a tie (the shared ranking order).
int compareScores(const CompScore& a, const CompScore& b);

// The places of scores sorted by compareScores: tied neighbours share a place (1, 1, 3).
std::vector<int> sharedRanks(const std::vector<CompScore>& sorted);

// T × 1000000 + Z × 10000 − AT × 100 − AZ, with its formula
// "(T × 1 000 000) + (Z × 10 000) - (AT × 100) - AZ = points".
BackendPoints calculateBackendPoints(const CompScore& score);

}  // namespace vrex
