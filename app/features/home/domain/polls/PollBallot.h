#pragma once

#include "features/home/domain/polls/PollEntity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// Why a vote is not sent. Plain types: the poll card turns each into its own message.
class PollAlreadyVotedException {};
class PollProfanityException {};
class PollValidationException {
public:
    explicit PollValidationException(bool textMissing) : textMissing_(textMissing) {}
    // True: a text poll without text; false: no option chosen.
    bool textMissing() const { return textMissing_; }

private:
    bool textMissing_;
};

// What one vote stores: the chosen indices (unique, ascending, within the poll's options; empty
// for a text poll), their option texts, and the cleaned free text when there is one.
struct PollBallot {
    QList<int> optionIndices;
    QStringList selectedLabels;
    std::optional<QString> textResponse;

    friend bool operator==(const PollBallot&, const PollBallot&) = default;
};

// The ballot of the given choice: indices outside the options dropped, one index at most for a
// yes/no or single-choice poll (the smallest), the text cleaned to the poll's textMaxLength.
// Throws PollProfanityException when the text holds a bad word (any kind of poll), and
// PollValidationException when a text poll has no text (true) or another poll no option (false).
PollBallot pollBallotOf(const PollEntity& poll, const QList<int>& indices, const QString& text);

}  // namespace vrex
