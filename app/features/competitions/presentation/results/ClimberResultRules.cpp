/*
 * Stateless conversions between a stored result and the three values a row edits. A stored result
 * is read into values, a control turns those into asked values without limiting them, and the last
 * step clamps them, settles contradictions and builds a complete new result. Range checks
 * therefore belong only in climberResultToWrite.
 */
#include "features/competitions/presentation/results/ClimberResultRules.h"

#include <algorithm>

namespace vrex {

ClimberResultValues climberResultValuesOf(const BoulderAttempt* result)
{
    if (!result) return {};
    // 3 failed attempts and 1 top read as 4 attempts. A top implies the zone even when
    // zoneAttempts is 0.
    return {result->failedAttempts + result->tops, result->zoneAttempts >= 1 || result->tops > 0, result->tops > 0};
}

ClimberResultValues climberResultAfter(const ClimberResultValues& current, ClimberResultControl control)
{
    const std::int64_t atLeastOne = current.attempts == 0 ? 1 : current.attempts;
    switch (control) {
    // Minus at 0 asks for -1 and Plus at 999 for 1000; climberResultToWrite brings both back into
    // range.
    case ClimberResultControl::Minus: return {current.attempts - 1, current.zone, current.top};
    case ClimberResultControl::Plus: return {current.attempts + 1, current.zone, current.top};
    // Taking the zone away takes the top with it.
    case ClimberResultControl::Zone: return {atLeastOne, !current.zone, current.zone ? false : current.top};
    case ClimberResultControl::Top: return {atLeastOne, true, !current.top};
    }
    return current;
}

std::optional<BoulderAttempt> climberResultToWrite(const Scorecard& scorecard, const QString& boulderId,
                                                   const ClimberResultValues& asked, const QDateTime& now)
{
    const std::int64_t attempts = std::clamp<std::int64_t>(asked.attempts, 0, kClimberResultMaxAttempts);
    if (attempts == 0) return std::nullopt;
    const bool top = asked.top;
    const bool zone = asked.zone || top;
    BoulderAttempt result;
    result.id = scorecard.competitionId + QLatin1Char('_') + boulderId + QLatin1Char('_') + scorecard.uid;
    result.competitionId = scorecard.competitionId;
    result.boulderId = boulderId;
    result.climberUid = scorecard.uid;
    result.climberName = scorecard.climberName;
    // The topping attempt is not a failed one: 4 attempts with a top store 3 failed and 1 top,
    // which climberResultValuesOf adds up to 4 again.
    result.failedAttempts = top ? attempts - 1 : attempts;
    result.zoneAttempts = zone ? 1 : 0;
    result.tops = top ? 1 : 0;
    if (top) result.attemptsToTop = attempts;
    if (zone) {
        const BoulderAttempt* stored = scorecard.results.find(boulderId);
        const std::int64_t kept = stored && stored->attemptsToZone ? *stored->attemptsToZone : attempts;
        // A zone stored at attempt 5 moves to 3 when the attempts are lowered to 3; with nothing
        // stored, the zone counts as reached on the last attempt.
        result.attemptsToZone = std::clamp<std::int64_t>(kept, 1, attempts);
    }
    result.updatedAt = now;
    return result;
}

}  // namespace vrex
