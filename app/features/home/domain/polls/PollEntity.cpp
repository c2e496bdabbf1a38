/*
 * Reads poll and vote documents into plain values and answers questions about them. A poll is read
 * strictly: the field reader remembers any value of the wrong kind, and the poll is given up once
 * all fields are read. A vote is read leniently, skipping elements it cannot use. Option indices
 * refer to positions in effectiveOptions, which localizedOptions mirrors in the user's language,
 * so both must keep the same order.
 */
#include "features/home/domain/polls/PollEntity.h"

#include "core/utils/FsParse.h"

#include <cmath>
#include <limits>

namespace vrex {

namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// A document field read with a strict expectation of its kind: absent (or null) is none, a value
// of the expected kind is read, anything else makes the whole poll unreadable.
class PollFieldReader {
public:
    // Keeps only a reference, so the map must outlive the reader.
    explicit PollFieldReader(const ValueMap& data) : data_(data) {}

    // Once set by a read, the flag is never cleared, so one check after the last read covers them
    // all.
    bool failed() const { return failed_; }

    // A text of only white space comes back as an empty text, not as none, so a caller's value_or
    // default does not replace it.
    std::optional<QString> text(const char* key)
    {
        const Value* value = present(key);
        if (!value) return std::nullopt;
        if (const auto* text = value->getIf<QString>()) return text->trimmed();
        failed_ = true;
        return std::nullopt;
    }

    // A double that is not finite or does not fit 64 bits also counts as unreadable, not as
    // absent.
    std::optional<std::int64_t> integer(const char* key)
    {
        const Value* value = present(key);
        if (!value) return std::nullopt;
        const std::optional<std::int64_t> number = truncated(*value);
        if (!number) failed_ = true;
        return number;
    }

    // Strict about the list itself but not about its elements: null and blank ones are dropped
    // without failing the poll. The rest close up, so "A", " ", "B" gives "B" the index 1.
    std::optional<QStringList> list(const char* key)
    {
        const Value* value = present(key);
        if (!value) return std::nullopt;
        const ValueList* elements = value->toList();
        if (!elements) {
            failed_ = true;
            return std::nullopt;
        }
        QStringList texts;
        for (const Value& element : *elements) {
            const QString text = FsParse::textOf(element).trimmed();
            if (!element.isNull() && !text.isEmpty()) texts.append(text);
        }
        return texts;
    }

    // Only a value that is not a map fails the poll; a single count that is not a usable number
    // becomes 0. The keys stay as the texts they are stored as.
    std::optional<QMap<QString, std::int64_t>> counts(const char* key)
    {
        const Value* value = present(key);
        if (!value) return std::nullopt;
        const ValueMap* map = value->toMap();
        if (!map) {
            failed_ = true;
            return std::nullopt;
        }
        QMap<QString, std::int64_t> counts;
        for (const auto& [index, count] : *map) counts.insert(index, truncated(count).value_or(0));
        return counts;
    }

    // Compares without converting and never sets the failure flag, so a flag field of another kind
    // simply does not match.
    bool exactly(const char* key, bool expected) const { return data_.value(QString::fromLatin1(key)) == Value(expected); }
    std::optional<QDateTime> date(const char* key) const
    {
        // Numbers are no dates here, although the tolerant reader takes them as milliseconds.
        const Value& value = data_.value(QString::fromLatin1(key));
        if (value.getIf<std::int64_t>() || value.getIf<double>()) return std::nullopt;
        return FsParse::dateOrNull(value);
    }

    // A number truncated toward zero; none for anything else (and for doubles out of range).
    static std::optional<std::int64_t> truncated(const Value& value)
    {
        // Integers are returned directly, since a detour through double would lose precision above
        // 2^53.
        if (const auto* integer = value.getIf<std::int64_t>()) return *integer;
        const auto* number = value.getIf<double>();
        if (!number || !std::isfinite(*number)) return std::nullopt;
        const double whole = std::trunc(*number);
        // Converting a double outside the target range is undefined, so the range is checked
        // first. The minimum, -2^63, is exact as a double and allowed; the maximum rounds up to
        // 2^63, which no longer fits, hence ">=". In range, 2.9 gives 2 and -2.9 gives -2.
        if (whole < static_cast<double>(std::numeric_limits<std::int64_t>::min()) ||
            whole >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(whole);
    }

private:
    // Folds a missing field and a stored null into nullptr, so the readers treat both as absent
    // and neither sets the failure flag.
    const Value* present(const char* key) const
    {
        const Value* value = data_.find(QString::fromLatin1(key));
        return value && !value->isNull() ? value : nullptr;
    }

    const ValueMap& data_;
    bool failed_ = false;
};

struct PollTypeName {
    PollType type;
    const char* text;
};

// Both conversions go through this one table, which keeps the stored text and the type in step. A
// new kind of poll needs a row here, or it is written and read as "single".
constexpr PollTypeName kPollTypeNames[] = {{PollType::yesNo, "yes_no"},
                                          {PollType::single, "single"},
                                          {PollType::multiple, "multiple"},
                                          {PollType::text, "text"}};

}  // namespace

PollType pollTypeFromString(const std::optional<QString>& stored)
{
    if (!stored) return PollType::single;
    for (const PollTypeName& name : kPollTypeNames) {
        if (*stored == QLatin1String(name.text)) return name.type;
    }
    return PollType::single;
}

QString pollTypeText(PollType type)
{
    for (const PollTypeName& name : kPollTypeNames) {
        if (name.type == type) return QString::fromLatin1(name.text);
    }
    return QStringLiteral("single");
}

std::optional<PollEntity> PollEntity::fromData(const QString& id, const ValueMap& data)
{
    PollFieldReader read(data);
    PollEntity poll;
    poll.id = id;
    poll.question = read.text("question").value_or(QString());
    poll.description = read.text("description");
    // Read as text first, so a "type" of another kind fails like every other text field.
    poll.type = pollTypeFromString(read.text("type"));
    poll.options = read.list("options").value_or(QStringList());
    poll.allowOptionalText = read.exactly("allowOptionalText", true);
    poll.textPlaceholder = read.text("textPlaceholder");
    poll.textMaxLength = read.integer("textMaxLength").value_or(kPollDefaultTextMaxLength);
    poll.yesLabel = read.text("yesLabel").value_or(kPollStoredYes);
    poll.noLabel = read.text("noLabel").value_or(kPollStoredNo);
    // Only a stored false hides the results, so a missing field leaves them on. `active` below is
    // the reverse and needs a stored true.
    poll.showResultsAfterVote = !read.exactly("showResultsAfterVote", false);
    poll.active = read.exactly("active", true);
    poll.scheduledStart = read.date("scheduledStart");
    poll.scheduledEnd = read.date("scheduledEnd");
    poll.voteCounts = read.counts("voteCounts").value_or(QMap<QString, std::int64_t>());
    poll.totalVotes = read.integer("totalVotes").value_or(0);
    poll.createdAt = read.date("createdAt");
    // Must stay after the last read, because a failure in a later field would otherwise go
    // unnoticed.
    if (read.failed()) return std::nullopt;
    return poll;
}

bool PollEntity::isVisibleAt(const QDateTime& at) const
{
    if (!active) return false;
    // A bound that is not set leaves that side of the schedule open.
    if (scheduledStart && at < *scheduledStart) return false;
    if (scheduledEnd && at > *scheduledEnd) return false;
    return true;
}

QStringList PollEntity::localizedOptions(const QString& yes, const QString& no) const
{
    if (type != PollType::yesNo) return options;
    // A label equal to the stored default is replaced by the given text: "Áno" with `yes` as "Yes"
    // shows "Yes", while a label of "Sure" stays. An empty label is treated like the default.
    const QString first = !yesLabel.isEmpty() && yesLabel != kPollStoredYes ? yesLabel : yes;
    const QString second = !noLabel.isEmpty() && noLabel != kPollStoredNo ? noLabel : no;
    return {first, second};
}

QStringList PollEntity::effectiveOptions() const
{
    return localizedOptions(kPollStoredYes, kPollStoredNo);
}

std::int64_t PollEntity::countForOptionIndex(int index) const
{
    // The key is the plain decimal text, so index 2 is looked up as "2".
    return voteCounts.value(QString::number(index), 0);
}

// Anything but a list gives a vote without choices, never an error. Order and duplicates are kept
// as stored.
PollVote PollVote::fromData(const ValueMap& data)
{
    PollVote vote;
    const ValueList* indices = data.value(QStringLiteral("optionIndices")).toList();
    if (!indices) return vote;
    for (const Value& element : *indices) {
        const std::optional<std::int64_t> index = PollFieldReader::truncated(element);
        // The upper bound is checked before the cast, so a large stored number is dropped and not
        // narrowed into a different index.
        if (index && *index >= 0 && *index <= std::numeric_limits<int>::max()) vote.optionIndices.append(static_cast<int>(*index));
    }
    return vote;
}

}  // namespace vrex
