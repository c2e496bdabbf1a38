/*
 * Builds one result row per label, matching labels, the user's vote and the counts by index. The
 * labels must therefore be in the order of the poll's options.
 */
#include "features/home/domain/polls/PollResults.h"

#include <algorithm>
#include <cmath>

namespace vrex {

PollResults pollResultsOf(const PollEntity& poll, const PollVote& vote, const QStringList& labels)
{
    PollResults results;
    // At least 1, so the division below never divides by zero.
    results.divisor = std::max<std::int64_t>(poll.totalVotes, 1);
    results.showBars = poll.showResultsAfterVote && !labels.isEmpty();
    if (!results.showBars) return results;
    for (int index = 0; index < labels.size(); ++index) {
        PollResultRow row;
        row.label = labels.at(index);
        row.mine = vote.optionIndices.contains(index);
        row.count = poll.countForOptionIndex(index);
        // The divisor is 1 here, so an own answer shows 100 %.
        if (poll.totalVotes == 0 && row.mine) row.count = 1;
        // Clamped because the counts and the total are separate stored fields: 3 votes of a total
        // of 2 give 1.0, not 1.5.
        row.share = std::clamp(static_cast<double>(row.count) / static_cast<double>(results.divisor), 0.0, 1.0);
        row.percent = static_cast<int>(std::lround(row.share * 100.0));
        results.rows.push_back(row);
    }
    return results;
}

QString pollPercentText(int percent)
{
    return QString::number(percent) + QStringLiteral(" %");
}

}  // namespace vrex
