/*
 * Computes the next selection from a copy of the current one; outside multiple-choice polls,
 * tapping the chosen option again leaves it chosen.
 */
#include "features/home/domain/polls/PollChoice.h"

namespace vrex {

QList<int> pollChoiceAfterTap(PollType type, QList<int> chosen, int index)
{
    if (type != PollType::multiple) return {index};
    if (chosen.contains(index)) {
        chosen.removeAll(index);
    } else {
        chosen.append(index);
    }
    return chosen;
}

}  // namespace vrex
