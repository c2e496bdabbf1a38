/*
 * Computes the next state of one boulder result for each live edit, without storing anything.
 * Every edit checks its precondition, changes a copy and stamps it, so the caller's result is
 * untouched and a refused edit leaves no new time. The edits share one way of counting:
 * failedAttempts includes the attempt that reached the zone but not the one that topped, and
 * zoneAt gives them a common reading of the zone's attempt number.
 */
#include "features/competitions/domain/LiveActions.h"

namespace vrex {

namespace {

bool liveHasTop(const BoulderAttempt& result) { return result.tops >= 1; }

BoulderAttempt liveStamped(BoulderAttempt result, const QDateTime& now)
{
    result.updatedAt = now;
    return result;
}

}  // namespace

std::optional<std::int64_t> LiveActions::zoneAt(const BoulderAttempt& result)
{
    // A top implies the zone, so a topped result without a zone number has it on the topping
    // attempt.
    if (liveHasTop(result)) return result.attemptsToZone ? result.attemptsToZone : result.attemptsToTop;
    if (result.zoneAttempts < 1 && !result.attemptsToZone) return std::nullopt;
    // A zone that is marked but has no number is placed on the latest failed attempt.
    return result.attemptsToZone ? *result.attemptsToZone : result.failedAttempts;
}

std::optional<BoulderAttempt> LiveActions::addTop(const BoulderAttempt& result, const QDateTime& now)
{
    if (liveHasTop(result)) return std::nullopt;
    const std::optional<std::int64_t> zone = zoneAt(result);
    BoulderAttempt next = result;
    next.tops = 1;
    next.zoneAttempts = 1;
    // The topping attempt is not added to failedAttempts: after 3 failed ones the top is on
    // attempt 4. A zone from attempt 2 stays at 2; without an earlier zone it also becomes 4.
    next.attemptsToTop = result.failedAttempts + 1;
    next.attemptsToZone = zone ? *zone : result.failedAttempts + 1;
    return liveStamped(std::move(next), now);
}

std::optional<BoulderAttempt> LiveActions::undoTop(const BoulderAttempt& result, const QDateTime& now)
{
    if (!liveHasTop(result)) return std::nullopt;
    BoulderAttempt next = result;
    next.tops = 0;
    next.attemptsToTop.reset();
    // A zone counted after the failed attempts came with the topping attempt and goes with it.
    if (!result.attemptsToZone || *result.attemptsToZone > result.failedAttempts) {
        // With 3 failed attempts, a zone on 4 is cleared while a zone on 2 stays.
        next.zoneAttempts = 0;
        next.attemptsToZone.reset();
    }
    return liveStamped(std::move(next), now);
}

std::optional<BoulderAttempt> LiveActions::reachZone(const BoulderAttempt& result, const QDateTime& now)
{
    if (liveHasTop(result) || zoneAt(result)) return std::nullopt;
    BoulderAttempt next = result;
    // Reaching the zone without a top uses up an attempt: 2 failed attempts become 3, and the zone
    // is on attempt 3.
    next.failedAttempts = result.failedAttempts + 1;
    next.zoneAttempts = 1;
    next.attemptsToZone = next.failedAttempts;
    return liveStamped(std::move(next), now);
}

std::optional<BoulderAttempt> LiveActions::undoZone(const BoulderAttempt& result, const QDateTime& now)
{
    if (liveHasTop(result)) return std::nullopt;
    const std::optional<std::int64_t> zone = zoneAt(result);
    if (!zone) return std::nullopt;
    BoulderAttempt next = result;
    // When the zone attempt was the last one, the attempt goes with the zone.
    if (result.failedAttempts == *zone) next.failedAttempts = result.failedAttempts - 1;
    // With the zone on 3, 3 failed attempts drop to 2, but 5 stay 5 because later attempts were
    // made.
    next.zoneAttempts = 0;
    next.attemptsToZone.reset();
    return liveStamped(std::move(next), now);
}

std::optional<BoulderAttempt> LiveActions::incFailed(const BoulderAttempt& result, const QDateTime& now)
{
    if (liveHasTop(result)) return std::nullopt;
    BoulderAttempt next = result;
    next.failedAttempts = result.failedAttempts + 1;
    return liveStamped(std::move(next), now);
}

std::optional<BoulderAttempt> LiveActions::decFailed(const BoulderAttempt& result, const QDateTime& now)
{
    if (liveHasTop(result) || result.failedAttempts <= 0) return std::nullopt;
    // The attempt that reached the zone cannot be taken away without the zone.
    const std::optional<std::int64_t> zone = zoneAt(result);
    // With the zone on attempt 3, 4 failed attempts may drop to 3, but 3 may not drop further.
    if (zone && *zone >= result.failedAttempts) return std::nullopt;
    BoulderAttempt next = result;
    next.failedAttempts = result.failedAttempts - 1;
    return liveStamped(std::move(next), now);
}

}  // namespace vrex
