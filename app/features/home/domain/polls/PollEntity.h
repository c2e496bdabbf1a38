#pragma once

#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vrex {

// The four kinds of poll, stored as "yes_no", "single", "multiple" and "text" in "type".
enum class PollType { yesNo, single, multiple, text };

// The kind stored under exactly this text; any other text, and none, is a single-choice poll.
PollType pollTypeFromString(const std::optional<QString>& stored);
QString pollTypeText(PollType type);

// The stored yes and no labels that mean "no label of the poll's own" (the operators' default).
inline const QString kPollStoredYes = QStringLiteral("Áno");
inline const QString kPollStoredNo = QStringLiteral("Nie");
inline constexpr std::int64_t kPollDefaultTextMaxLength = 240;

// One published poll (polls/{id}), as the app reads it; the app never writes it. `voteCounts`
// (decimal option index → votes) and `totalVotes` are the backend's count.
struct PollEntity {
    QString id;
    QString question;
    std::optional<QString> description;
    PollType type = PollType::single;
    QStringList options;
    bool allowOptionalText = false;
    std::optional<QString> textPlaceholder;
    std::int64_t textMaxLength = kPollDefaultTextMaxLength;
    QString yesLabel = kPollStoredYes;
    QString noLabel = kPollStoredNo;
    bool showResultsAfterVote = true;
    bool active = false;
    std::optional<QDateTime> scheduledStart;
    std::optional<QDateTime> scheduledEnd;
    QMap<QString, std::int64_t> voteCounts;
    std::int64_t totalVotes = 0;
    std::optional<QDateTime> createdAt;

    // The poll of a document's fields (a missing document: no fields), or none when a text field,
    // "options", "voteCounts", "textMaxLength" or "totalVotes" holds a value of another kind.
    static std::optional<PollEntity> fromData(const QString& id, const firestore::ValueMap& data);

    // Active, and `at` within the schedule's bounds (both inclusive).
    bool isVisibleAt(const QDateTime& at) const;
    // The answers the user sees: `options`, or for a yes/no poll always two texts, the poll's own
    // labels or else the given yes and no texts.
    QStringList localizedOptions(const QString& yes, const QString& no) const;
    // The texts on which option indices and stored labels are based: localizedOptions with the
    // stored defaults, so a vote's label does not depend on the voter's language.
    QStringList effectiveOptions() const;
    // The votes for the option at this index; 0 when none are counted.
    std::int64_t countForOptionIndex(int index) const;

    friend bool operator==(const PollEntity&, const PollEntity&) = default;
};

// The signed-in user's own vote as read back: the chosen option indices (negative ones dropped).
struct PollVote {
    QList<int> optionIndices;

    static PollVote fromData(const firestore::ValueMap& data);

    friend bool operator==(const PollVote&, const PollVote&) = default;
};

}  // namespace vrex
