/*
 * Brings raw result counts into a consistent form, sums them into totals and orders those totals.
 * ScoreTotals::add() normalises every result first, so contradictory or missing counts never reach
 * the sums directly. compareTotals() and rankKeyOf() apply the same priorities: more tops, more
 * zones, fewer attempts to top, fewer attempts to zone.
 */
#include "platform/competitions/ResultScoring.h"

#include <algorithm>

namespace vrex::competitions {

ResultCounts normalizedCounts(const ResultCounts& counts)
{
    const std::int64_t failed = std::clamp<std::int64_t>(counts.failedAttempts, 0, kMaxAttempts);
    if (counts.tops <= 0) {
        std::optional<std::int64_t> zone = counts.attemptsToZone;
        // A zone recorded without its attempt is placed at the last failed one: 3 failed attempts
        // give a zone at attempt 3.
        if (!zone && counts.zoneAttempts >= 1) zone = failed;
        // Without a top, a zone needs at least one failed attempt to have been reached on. This
        // check also keeps the clamp range below, 1 to failed, valid.
        if (failed < 1 || !zone || *zone < 1) return ResultCounts{.failedAttempts = failed};
        return ResultCounts{.failedAttempts = failed,
                            .zoneAttempts = 1,
                            .tops = 0,
                            .attemptsToTop = std::nullopt,
                            .attemptsToZone = std::clamp<std::int64_t>(*zone, 1, failed)};
    }
    // A missing count means the top followed the failures: 2 failed attempts give a top on attempt
    // 3.
    const std::int64_t top = std::clamp<std::int64_t>(counts.attemptsToTop.value_or(failed + 1), 1, kMaxAttempts);
    // A top implies the zone, reached no later than the top itself.
    const std::int64_t zone = std::clamp<std::int64_t>(counts.attemptsToZone.value_or(top), 1, top);
    return ResultCounts{
        .failedAttempts = failed, .zoneAttempts = 1, .tops = 1, .attemptsToTop = top, .attemptsToZone = zone};
}

void ScoreTotals::add(const ResultCounts& counts)
{
    const ResultCounts result = normalizedCounts(counts);
    if (result.tops > 0) {
        ++tops;
        attemptsToTop += result.attemptsToTop.value_or(0);
    }
    if (result.zoneAttempts > 0 || result.tops > 0) {
        ++zones;
        attemptsToZone += result.attemptsToZone.value_or(0);
    }
}

int compareTotals(const ScoreTotals& a, const ScoreTotals& b)
{
    // A negative result puts a ahead of b.
    if (a.tops != b.tops) return a.tops > b.tops ? -1 : 1;
    if (a.zones != b.zones) return a.zones > b.zones ? -1 : 1;
    if (a.attemptsToTop != b.attemptsToTop) return a.attemptsToTop < b.attemptsToTop ? -1 : 1;
    if (a.attemptsToZone != b.attemptsToZone) return a.attemptsToZone < b.attemptsToZone ? -1 : 1;
    return 0;
}

std::vector<int> sharedRanksOf(const std::vector<ScoreTotals>& sorted)
{
    return sharedRanksBy(sorted, [](const ScoreTotals& totals) -> const ScoreTotals& { return totals; });
}

std::int64_t rankKeyOf(const ScoreTotals& totals)
{
    const std::int64_t t = std::clamp<std::int64_t>(totals.tops, 0, 99);
    const std::int64_t z = std::clamp<std::int64_t>(totals.zones, 0, 99);
    const std::int64_t at = std::clamp<std::int64_t>(totals.attemptsToTop, 0, 9999);
    const std::int64_t az = std::clamp<std::int64_t>(totals.attemptsToZone, 0, 9999);
    // Each field has its own decimal digits, and attempts are inverted so that a larger key is
    // better. Tops 2, zones 3 and attempts 5 and 4 give 20399949995. The clamps stop a field from
    // spilling into the next, so totals that differ only beyond a cap share a key.
    return t * 10000000000LL + z * 100000000LL + (9999 - at) * 10000LL + (9999 - az);
}

}  // namespace vrex::competitions
