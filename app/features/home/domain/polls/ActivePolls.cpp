/*
 * Filters and then sorts the list it was given by value, so a caller that passes a copy keeps its
 * own list as it was.
 */
#include "features/home/domain/polls/ActivePolls.h"

#include <algorithm>

namespace vrex {

std::vector<PollEntity> pollsToOffer(std::vector<PollEntity> polls, const QDateTime& now)
{
    std::erase_if(polls, [&now](const PollEntity& poll) { return poll.question.isEmpty() || !poll.isVisibleAt(now); });
    const QDateTime undated(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
    // The sort is stable: polls with equal times, such as several undated ones, keep their
    // incoming order.
    std::stable_sort(polls.begin(), polls.end(), [&undated](const PollEntity& a, const PollEntity& b) {
        return a.createdAt.value_or(undated) > b.createdAt.value_or(undated);
    });
    return polls;
}

}  // namespace vrex
