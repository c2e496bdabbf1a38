#pragma once

#include "features/home/domain/polls/PollEntity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vrex {

// One answer's bar after the user voted: its text, whether the user chose it, its votes and its
// share of the total (0..1) with the share in whole percent.
struct PollResultRow {
    QString label;
    bool mine = false;
    std::int64_t count = 0;
    double share = 0;
    int percent = 0;

    friend bool operator==(const PollResultRow&, const PollResultRow&) = default;
};

// What the voted card shows: bars only when the poll shows its results and has answers to show,
// else a thank-you. `divisor` is the total the shares are of (the poll's total, at least 1).
struct PollResults {
    bool showBars = false;
    std::vector<PollResultRow> rows;
    std::int64_t divisor = 1;

    friend bool operator==(const PollResults&, const PollResults&) = default;
};

// The results of the poll for the user's vote, with the answers' texts as shown (localizedOptions).
// While the backend has counted nothing yet (a total of 0), the user's own answers count 1 each, so
// a fresh vote never shows 0 %.
PollResults pollResultsOf(const PollEntity& poll, const PollVote& vote, const QStringList& labels);

// A share as the card writes it: whole percent, halves away from zero, then " %".
QString pollPercentText(int percent);

}  // namespace vrex
