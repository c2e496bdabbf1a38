/*
 * Reduces sent ascent records to facts, sums the facts into counts and totals, and derives the
 * displayed rates from those sums. Attempts and opinions are tallied apart, each with its own
 * count, which is the divisor of its average. The perceived difficulty comes from the votes
 * document or, without one, from the opinions summed here.
 */
#include "features/routes/domain/detail/RouteCommunityStats.h"

#include "app/l10n/AppLocalizations.h"
#include "core/ascents/RouteStat.h"
#include "core/utils/FsParse.h"
#include "features/routes/domain/detail/DifficultyOpinion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vrex {

SentAscentFacts sentAscentFactsOf(const firestore::ValueMap& record)
{
    SentAscentFacts facts;
    const std::int64_t attempts = FsParse::integer(record.value(QStringLiteral("attempts")));
    // Clamped while still 64 bits wide, so a stored 3000000000 becomes the largest int instead of
    // changing value in the narrowing, and a negative count becomes 0.
    facts.attempts = static_cast<int>(std::clamp<std::int64_t>(attempts, 0, std::numeric_limits<int>::max()));
    // Gets the count as read, before the clamp.
    facts.triesUnknown = RouteStat::triesUnknownOf(record, attempts);
    facts.difficultyOpinion = FsParse::stringOrNull(record.value(QStringLiteral("difficultyOpinion")));
    return facts;
}

RouteCommunityStats routeCommunityStats(const std::vector<SentAscentFacts>& sends)
{
    RouteCommunityStats stats;
    stats.climbers = static_cast<int>(sends.size());
    double opinionSum = 0;
    for (const SentAscentFacts& send : sends) {
        if (!send.triesUnknown) {
            // A negative count is unreadable, and unreadable attempts read as 0.
            const int attempts = std::max(send.attempts, 0);
            ++stats.knownAttempts;
            if (attempts == 0) ++stats.flashes;
            stats.totalAttempts += attempts;
        }
        if (const std::optional<int> score = difficultyOpinionScore(send.difficultyOpinion)) {
            ++stats.opinionCount;
            opinionSum += *score;
        }
    }
    // Without opinions the average keeps its 0, and nothing is divided by zero.
    if (stats.opinionCount > 0) stats.opinionAverage = opinionSum / stats.opinionCount;
    return stats;
}

std::optional<int> RouteCommunityStats::flashRatePercent() const
{
    if (knownAttempts <= 0) return std::nullopt;
    // In whole numbers, so that an exact half (1 of 8: 12.5 %) rounds up without a floating error.
    const std::int64_t known = knownAttempts;
    // Adding half the divisor before dividing rounds halves up: 1 of 8 gives (200 + 8) / 16 = 13.
    // Widening flashes first keeps the product from overflowing an int.
    return static_cast<int>((std::int64_t(flashes) * 200 + known) / (2 * known));
}

std::optional<double> RouteCommunityStats::averageAttempts() const
{
    if (knownAttempts <= 0) return std::nullopt;
    return static_cast<double>(totalAttempts) / knownAttempts;
}

QString flashRateText(const l10n::AppLocalizations& l, const RouteCommunityStats& stats)
{
    if (const std::optional<int> rate = stats.flashRatePercent()) return QString::number(*rate) + u'%';
    return stats.climbers > 0 ? l.routeStatsUnknown() : QStringLiteral("0%");
}

QString averageAttemptsText(const l10n::AppLocalizations& l, const RouteCommunityStats& stats)
{
    if (stats.knownAttempts <= 0) return stats.climbers > 0 ? l.routeStatsUnknown() : QStringLiteral("0");
    // Tenths in whole numbers, halves up: 1 of 4 attempts shows "0.3", whatever the float's digits.
    const std::int64_t known = stats.knownAttempts;
    // 5 attempts over 2 records give (100 + 2) / 4 = 25, shown as "2.5". The total is never
    // negative, as each count was floored at 0, so the remainder below is a plain digit.
    const std::int64_t tenths = (stats.totalAttempts * 20 + known) / (2 * known);
    return QString::number(tenths / 10) + u'.' + QString::number(tenths % 10);
}

double DifficultyTally::barPosition() const
{
    // Tested before the clamp, which would let a NaN through; an infinite average also lands in
    // the middle, not at an end.
    if (!std::isfinite(average)) return 0;
    return std::clamp(average, -1.0, 1.0);
}

std::optional<DifficultyTally> gradeVotesTally(const std::optional<firestore::ValueMap>& votesDocument)
{
    if (!votesDocument) return std::nullopt;
    DifficultyTally tally;
    const firestore::ValueMap* votes = votesDocument->value(QStringLiteral("votes")).toMap();
    // An existing document without a votes map yields an empty tally, not none, so
    // perceivedDifficulty still prefers it to the opinions.
    if (!votes) return tally;
    double sum = 0;
    for (const firestore::ValueMap::Entry& entry : *votes) {
        const firestore::Value& vote = entry.second;
        double whole = 0;
        if (const std::int64_t* integer = vote.getIf<std::int64_t>()) {
            whole = static_cast<double>(*integer);
        } else if (const double* number = vote.getIf<double>(); number && std::isfinite(*number)) {
            // Truncation goes towards zero: 0.9 counts as 0 and -1.7 as -1. Votes beyond -1..1
            // enter the sum unchanged; only barPosition limits the result.
            whole = std::trunc(*number);
        } else {
            continue;
        }
        sum += whole;
        ++tally.count;
    }
    if (tally.count > 0) tally.average = sum / tally.count;
    return tally;
}

DifficultyTally perceivedDifficulty(const std::optional<firestore::ValueMap>& votesDocument,
                                    const RouteCommunityStats& stats)
{
    if (std::optional<DifficultyTally> votes = gradeVotesTally(votesDocument)) return *votes;
    return DifficultyTally{stats.opinionAverage, stats.opinionCount};
}

}  // namespace vrex
