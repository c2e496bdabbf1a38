/*
 * Turns a raw choice and text into a ballot, or throws. The indices are cleaned first, then the
 * text, and only then does the poll's type decide which of the two is required. A bad word is
 * therefore reported before a missing choice.
 */
#include "features/home/domain/polls/PollBallot.h"

#include "core/moderation/ProfanityFilter.h"
#include "features/home/domain/polls/PollText.h"

#include <algorithm>

namespace vrex {

PollBallot pollBallotOf(const PollEntity& poll, const QList<int>& indices, const QString& text)
{
    const QStringList options = poll.effectiveOptions();
    QList<int> chosen;
    for (int index : indices) {
        if (index >= 0 && index < options.size() && !chosen.contains(index)) chosen.append(index);
    }
    std::sort(chosen.begin(), chosen.end());
    // The list is sorted by now, so front() is the smallest. With three options, {2, 0, 2, 9}
    // becomes {0, 2}, and {0} for a single-choice poll.
    if ((poll.type == PollType::yesNo || poll.type == PollType::single) && chosen.size() > 1) chosen = {chosen.front()};

    PollBallot ballot;
    const QString cleaned = sanitizePollText(text, poll.textMaxLength);
    if (!cleaned.isEmpty()) ballot.textResponse = cleaned;
    if (ballot.textResponse && ProfanityFilter::hasProfanity(*ballot.textResponse)) throw PollProfanityException();

    if (poll.type == PollType::text) {
        if (!ballot.textResponse) throw PollValidationException(true);
        // Returning here leaves out any indices passed for a text poll.
        return ballot;
    }
    if (chosen.isEmpty()) throw PollValidationException(false);
    ballot.optionIndices = chosen;
    for (int index : chosen) ballot.selectedLabels.append(options.at(index));
    return ballot;
}

}  // namespace vrex
