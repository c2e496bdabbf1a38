/*
 * Turns a flat list of boulder results into a ranking. rankClimbers sums the results per climber
 * and sorts the sums with compareScores, and sharedRanks then expects that sorted list. All
 * comparing goes through totals() to the shared scoring rule; the points number is a separate
 * figure for output and plays no part in the sorting.
 */
#include "features/competitions/domain/CompScore.h"

#include <QHash>

#include <algorithm>

namespace vrex {

competitions::ScoreTotals CompScore::totals() const
{
    return competitions::ScoreTotals{tops, zones, attemptsToTop, attemptsToZone};
}

std::vector<CompScore> rankClimbers(const std::vector<BoulderAttempt>& attempts)
{
    // Totals and names per climber, in the order of their first results.
    std::vector<CompScore> climbers;
    // Runs parallel to climbers: the same index means the same climber, so both vectors must grow
    // together. indexOf maps a uid to that index, which stays valid when the vectors reallocate.
    std::vector<competitions::ScoreTotals> totals;
    QHash<QString, std::size_t> indexOf;
    for (const BoulderAttempt& attempt : attempts) {
        auto found = indexOf.constFind(attempt.climberUid);
        std::size_t index = 0;
        if (found == indexOf.cend()) {
            index = climbers.size();
            indexOf.insert(attempt.climberUid, index);
            // The photo starts as none and the four totals as 0; the totals are filled in once all
            // the results have been added.
            climbers.push_back(CompScore{attempt.climberUid, attempt.climberName, std::nullopt});
            totals.emplace_back();
        } else {
            index = *found;
            climbers[index].name = attempt.climberName;
        }
        // ScoreTotals::add makes the result self-consistent before counting it.
        totals[index].add(attempt.counts());
    }
    for (std::size_t i = 0; i < climbers.size(); ++i) {
        climbers[i].tops = totals[i].tops;
        climbers[i].zones = totals[i].zones;
        climbers[i].attemptsToTop = totals[i].attemptsToTop;
        climbers[i].attemptsToZone = totals[i].attemptsToZone;
    }
    std::sort(climbers.begin(), climbers.end(),
              [](const CompScore& a, const CompScore& b) { return compareScores(a, b) < 0; });
    return climbers;
}

int compareScores(const CompScore& a, const CompScore& b)
{
    return competitions::compareTotals(a.totals(), b.totals());
}

std::vector<int> sharedRanks(const std::vector<CompScore>& sorted)
{
    return competitions::sharedRanksBy(sorted, [](const CompScore& score) { return score.totals(); });
}

// Two tops, three zones, 4 attempts to top and 5 to zone give 2000000 + 30000 - 400 - 5 = 2029595,
// printed as "(2 × 1 000 000) + (3 × 10 000) - (4 × 100) - 5 = 2029595".
BackendPoints calculateBackendPoints(const CompScore& score)
{
    const std::int64_t points = score.tops * 1000000 + score.zones * 10000 - score.attemptsToTop * 100
                                - score.attemptsToZone;
    // The multiplication sign is U+00D7; the minus signs are ASCII hyphen-minus.
    const QString times = QStringLiteral(" \u00D7 ");
    // Only the fixed weights carry grouping spaces; the climber's own numbers and the result are
    // printed without any.
    const QString formula = QStringLiteral("(") + QString::number(score.tops) + times
                            + QStringLiteral("1 000 000) + (") + QString::number(score.zones) + times
                            + QStringLiteral("10 000) - (") + QString::number(score.attemptsToTop) + times
                            + QStringLiteral("100) - ") + QString::number(score.attemptsToZone)
                            + QStringLiteral(" = ") + QString::number(points);
    return BackendPoints{points, formula};
}

}  // namespace vrex
