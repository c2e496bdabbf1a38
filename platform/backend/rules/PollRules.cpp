#include "platform/backend/rules/PollRules.h"

#include "platform/backend/rules/Conditions.h"

#include <cstdint>

namespace vrex::backend::rules {

namespace {

using namespace conditions;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

namespace pollVoteLimits {
constexpr qsizetype kOptions = 100;
constexpr qsizetype kLabelCharacters = 500;
constexpr qsizetype kTextCharacters = 2000;
constexpr qsizetype kPlatformCharacters = 32;
}  // namespace pollVoteLimits

const ValueList* pollVoteList(const Request& request, const QString& key)
{
    const Value* value = request.incoming ? request.incoming->find(key) : nullptr;
    return value ? value->toList() : nullptr;
}

// Unique, not negative and ascending, as the app stores the chosen options.
bool pollVoteIndicesSound(const Request& request)
{
    const ValueList* indices = pollVoteList(request, QStringLiteral("optionIndices"));
    if (!indices || static_cast<qsizetype>(indices->size()) > pollVoteLimits::kOptions) return false;
    std::int64_t previous = -1;
    for (const Value& element : *indices) {
        const auto* index = element.getIf<std::int64_t>();
        if (!index || *index <= previous) return false;
        previous = *index;
    }
    return true;
}

// One label text per chosen index.
bool pollVoteLabelsSound(const Request& request)
{
    const ValueList* labels = pollVoteList(request, QStringLiteral("selectedLabels"));
    const ValueList* indices = pollVoteList(request, QStringLiteral("optionIndices"));
    if (!labels || !indices || labels->size() != indices->size()) return false;
    for (const Value& element : *labels) {
        const auto* label = element.getIf<QString>();
        if (!label || label->size() > pollVoteLimits::kLabelCharacters) return false;
    }
    return true;
}

// A free text, when there is one, is not empty and not longer than any poll allows.
bool pollVoteTextSound(const Request& request)
{
    const Value* value = request.incoming->find(QStringLiteral("textResponse"));
    if (!value) return true;
    const auto* text = value->getIf<QString>();
    return text && !text->isEmpty() && text->size() <= pollVoteLimits::kTextCharacters;
}

// How many answers the poll offers as the app reads it: two for a yes/no poll, none for a text
// poll, else its non-blank options.
qsizetype pollVoteOptionCount(const ValueMap& poll, const QString* type)
{
    if (type && *type == QLatin1String("yes_no")) return 2;
    if (type && *type == QLatin1String("text")) return 0;
    const ValueList* options = poll.value(QStringLiteral("options")).toList();
    if (!options) return 0;
    qsizetype count = 0;
    for (const Value& option : *options) {
        const auto* text = option.getIf<QString>();
        if (!option.isNull() && (!text || !text->trimmed().isEmpty())) ++count;
    }
    return count;
}

// The poll voted on is stored (no votes pile up under made-up polls), and the vote's indices are
// among its answers, one at most where the poll takes one.
bool pollVoteFitsPoll(const Request& request)
{
    if (!request.documents) return false;
    const ValueMap* poll = request.documents->before(QStringLiteral("polls/") + request.param(QStringLiteral("pollId")));
    if (!poll) return false;
    const ValueList* indices = pollVoteList(request, QStringLiteral("optionIndices"));
    const auto* type = poll->value(QStringLiteral("type")).getIf<QString>();
    const bool multiple = type && *type == QLatin1String("multiple");
    if (!multiple && indices->size() > 1) return false;
    const qsizetype options = pollVoteOptionCount(*poll, type);
    return indices->empty() || *indices->back().getIf<std::int64_t>() < options;
}

bool pollVoteCreate(const Request& request)
{
    if (!request.signedIn() || !request.incoming) return false;
    static const Condition shape = allOf(
        {isUser(QStringLiteral("uid")), noExistingDocument(),
         incomingKeysAmong({"userId", "optionIndices", "selectedLabels", "textResponse", "platform", "createdAt"}),
         incomingFieldIsUser(QStringLiteral("userId")),
         incomingFieldIs(QStringLiteral("platform"), Value::Type::String),
         incomingTextAtMost(QStringLiteral("platform"), pollVoteLimits::kPlatformCharacters),
         incomingFieldIsRequestTime(QStringLiteral("createdAt"))});
    return shape(request) && pollVoteIndicesSound(request) && pollVoteLabelsSound(request) &&
           pollVoteTextSound(request) && pollVoteFitsPoll(request);
}

}  // namespace

void addPollRules(RuleTable& table)
{
    // No create, update or delete: only the operators and the vote counting write polls.
    table.match(QStringLiteral("polls/{pollId}")).read(signedIn());
    // Get only: a list of votes would show how others voted.
    table.match(QStringLiteral("polls/{pollId}/votes/{uid}"))
        .get(isUser(QStringLiteral("uid")))
        .create(Condition(pollVoteCreate));
}

}  // namespace vrex::backend::rules
