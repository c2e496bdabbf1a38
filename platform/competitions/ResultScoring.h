#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex::competitions {

// One climber's result on one boulder, as counted: with a top, `failedAttempts` counts the attempts
// before the topping one; without, every attempt so far, the one that reached the zone included.
struct ResultCounts {
    std::int64_t failedAttempts = 0;
    std::int64_t zoneAttempts = 0;
    std::int64_t tops = 0;
    std::optional<std::int64_t> attemptsToTop;
    std::optional<std::int64_t> attemptsToZone;
    bool operator==(const ResultCounts&) const = default;
};

// The most attempts a result counts.
inline constexpr std::int64_t kMaxAttempts = 999;

// The self-consistent form of any counts: failed attempts in 0..999, tops and zones 0 or 1; with a
// top the zone is reached, the top attempt in 1..999 and the zone attempt in 1..top; without one no
// top attempt, and a zone only with at least one counted attempt, its attempt in 1..failed.
ResultCounts normalizedCounts(const ResultCounts& counts);

// A climber's totals over their results.
struct ScoreTotals {
    std::int64_t tops = 0;
    std::int64_t zones = 0;
    std::int64_t attemptsToTop = 0;
    std::int64_t attemptsToZone = 0;

    // Adds one result, made self-consistent first.
    void add(const ResultCounts& counts);
    bool operator==(const ScoreTotals&) const = default;
};

// The ranking order: negative when `a` ranks higher, positive when lower, 0 on a tie. More tops,
// then more zones, then fewer attempts to top, then fewer attempts to zone; nothing else.
int compareTotals(const ScoreTotals& a, const ScoreTotals& b);

// The places of totals already sorted best first: 1 for the first, a tied one shares its
// predecessor's place, any other gets its position + 1 (1, 1, 3).
std::vector<int> sharedRanksOf(const std::vector<ScoreTotals>& sorted);

// The same over any sorted items, given how an item's totals are read.
template <typename Item, typename TotalsOf>
std::vector<int> sharedRanksBy(const std::vector<Item>& sorted, TotalsOf totalsOf)
{
    std::vector<int> ranks;
    ranks.reserve(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && compareTotals(totalsOf(sorted[i - 1]), totalsOf(sorted[i])) == 0) {
            ranks.push_back(ranks.back());
        } else {
            ranks.push_back(static_cast<int>(i) + 1);
        }
    }
    return ranks;
}

// One integer that sorts as the ranking order within its bounds (tops and zones up to 99, attempts
// up to 9999): T × 10^10 + Z × 10^8 + (9999 − AT) × 10^4 + (9999 − AZ), larger is better. All-zero
// totals give 99999999.
std::int64_t rankKeyOf(const ScoreTotals& totals);

}  // namespace vrex::competitions
