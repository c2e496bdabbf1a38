// The poll rules without a screen: reading a poll document (kinds, defaults, an unreadable
// document), what is offered when, the answers of a yes/no poll, cleaning a voter's text, the
// ballot a choice makes and why it is refused, and the dismissed ids taken from storage.
#include "features/home/domain/polls/ActivePolls.h"
#include "features/home/domain/polls/DismissedPolls.h"
#include "features/home/domain/polls/PollBallot.h"
#include "features/home/domain/polls/PollEntity.h"
#include "features/home/domain/polls/PollText.h"
#include "platform/firestore/Value.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <functional>

namespace vrex {
namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// The offer test passes this fixed moment as the current time and dates its polls from it, so the
// result doesn't depend on the day the test runs.
const QDateTime kNoon(QDate(2026, 6, 1), QTime(12, 0), Qt::LocalTime);

// Reads a poll that the caller expects to be readable. Cases where reading may fail call
// PollEntity::fromData directly and look at the optional.
PollEntity pollOf(const ValueMap& data, const QString& id = QStringLiteral("p1"))
{
    const std::optional<PollEntity> poll = PollEntity::fromData(id, data);
    EXPECT_TRUE(poll.has_value());
    // ASSERT_TRUE can't be used in a function that returns a value, so an unreadable document is
    // only recorded as a failure. The default poll then lets the caller go on without
    // dereferencing an empty optional.
    return poll.value_or(PollEntity{});
}

TEST(PollReading, aDocumentWithoutFieldsGivesTheDefaults)
{
    const PollEntity poll = pollOf({});
    EXPECT_EQ(poll.id, "p1");
    EXPECT_EQ(poll.question, "");
    // A missing description is nullopt, while a stored blank one becomes an empty text. The next
    // test pins that other half.
    EXPECT_EQ(poll.description, std::nullopt);
    EXPECT_EQ(poll.type, PollType::single);
    EXPECT_TRUE(poll.options.isEmpty());
    EXPECT_FALSE(poll.allowOptionalText);
    EXPECT_EQ(poll.textMaxLength, 240);
    EXPECT_EQ(poll.yesLabel, QStringLiteral("Áno"));
    EXPECT_EQ(poll.noLabel, QStringLiteral("Nie"));
    EXPECT_TRUE(poll.showResultsAfterVote);
    // Missing flags don't share one default: a poll has to be switched on explicitly, whereas its
    // results are shown until that is switched off.
    EXPECT_FALSE(poll.active);
    EXPECT_EQ(poll.scheduledStart, std::nullopt);
    EXPECT_EQ(poll.createdAt, std::nullopt);
    EXPECT_TRUE(poll.voteCounts.isEmpty());
    EXPECT_EQ(poll.totalVotes, 0);
}

TEST(PollReading, fieldsAreReadAsTheyAreStored)
{
    const QDateTime created(QDate(2026, 3, 4), QTime(5, 6), Qt::UTC);
    // Each value differs from its default or needs converting, so a field that was skipped or
    // passed through raw shows up below. The padded texts test trimming, the fractions test
    // whole-number reading, and the dates come both as ISO text and as a Timestamp.
    const PollEntity poll = pollOf({{"question", "  Best wall?  "},
                                    {"description", "   "},
                                    {"type", "multiple"},
                                    {"options", ValueList{Value(" Left "), Value(""), Value("  "), Value(3), Value("Right")}},
                                    {"allowOptionalText", true},
                                    {"textPlaceholder", " Why? "},
                                    {"textMaxLength", 99.9},
                                    {"showResultsAfterVote", false},
                                    {"active", true},
                                    {"scheduledStart", "2026-05-01T10:00:00Z"},
                                    {"scheduledEnd", Timestamp::fromDateTime(created)},
                                    {"voteCounts", ValueMap{{"0", 4}, {"2", 1.7}, {"3", "many"}}},
                                    {"totalVotes", 5},
                                    {"createdAt", Timestamp::fromDateTime(created)}});
    EXPECT_EQ(poll.question, "Best wall?");
    // The optional has to hold a value for this to pass, as nullopt is unequal to any QString. A
    // null QString equals an empty one, so the three stored blanks match it after trimming.
    EXPECT_EQ(poll.description, QString()) << "an empty description stays an empty text";
    EXPECT_EQ(poll.type, PollType::multiple);
    // Blank entries are dropped and the number becomes text, so later options move up: "Right" is
    // stored fifth but ends at index 2. Votes and counts refer to these positions in the cleaned
    // list.
    EXPECT_EQ(poll.options, (QStringList{"Left", "3", "Right"}));
    EXPECT_TRUE(poll.allowOptionalText);
    EXPECT_EQ(poll.textPlaceholder, "Why?");
    // Fractions are cut, not rounded: 99.9 gives 99 here, and the count of 1.7 below gives 1.
    EXPECT_EQ(poll.textMaxLength, 99);
    EXPECT_FALSE(poll.showResultsAfterVote);
    // QDateTime equality compares the moment and not the time zone it is expressed in, so these
    // date checks hold wherever the test runs.
    EXPECT_EQ(poll.scheduledStart, QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC).toLocalTime());
    EXPECT_EQ(poll.scheduledEnd, created.toLocalTime());
    EXPECT_EQ(poll.countForOptionIndex(0), 4);
    EXPECT_EQ(poll.countForOptionIndex(2), 1);
    EXPECT_EQ(poll.countForOptionIndex(3), 0) << "a count that is no number counts 0";
    // Index 1 has no entry in the stored map, and a missing count reads as 0 like an unusable one.
    EXPECT_EQ(poll.countForOptionIndex(1), 0);
    EXPECT_EQ(poll.totalVotes, 5);
    EXPECT_EQ(poll.createdAt, created.toLocalTime());
}

TEST(PollReading, looseValuesFallBackAndWrongKindsMakeTheDocumentUnreadable)
{
    // One document and its outcome. check stays empty for unreadable documents, since there is no
    // poll to look at.
    struct Case {
        const char* name;
        ValueMap data;
        bool readable;
        std::function<bool(const PollEntity&)> check;
    };
    // Two outcomes are kept apart. An unknown type text, a flag of another kind or an unusable
    // date falls back and the poll survives. A wrong kind of value in the question, type, options,
    // counts, total, text limit or label rejects the whole document. So "type" can go either way:
    // the text "poll" falls back to single, a list does not.
    const Case cases[] = {
        {"an unknown type is single choice", {{"type", "poll"}}, true, [](auto& p) { return p.type == PollType::single; }},
        {"the type's text is exact", {{"type", "Yes_No"}}, true, [](auto& p) { return p.type == PollType::single; }},
        {"yes_no", {{"type", "yes_no"}}, true, [](auto& p) { return p.type == PollType::yesNo; }},
        {"text", {{"type", "text"}}, true, [](auto& p) { return p.type == PollType::text; }},
        {"active only when exactly true", {{"active", "true"}}, true, [](auto& p) { return !p.active; }},
        {"results shown unless exactly false", {{"showResultsAfterVote", 0}}, true, [](auto& p) { return p.showResultsAfterVote; }},
        {"a number is no date", {{"createdAt", 1767225600000}}, true, [](auto& p) { return !p.createdAt; }},
        {"an unparsable date text is none", {{"scheduledEnd", "soon"}}, true, [](auto& p) { return !p.scheduledEnd; }},
        {"a negative text limit is kept", {{"textMaxLength", -5}}, true, [](auto& p) { return p.textMaxLength == -5; }},
        {"null reads as missing", {{"question", Value()}, {"totalVotes", Value()}}, true, [](auto& p) { return p.question.isEmpty(); }},
        {"a number as question", {{"question", 42}}, false, nullptr},
        {"a list as type", {{"type", ValueList{Value("single")}}}, false, nullptr},
        {"a map as options", {{"options", ValueMap{{"0", "a"}}}}, false, nullptr},
        {"a list as vote counts", {{"voteCounts", ValueList{Value(1)}}}, false, nullptr},
        {"a text as total", {{"totalVotes", "7"}}, false, nullptr},
        {"a text as text limit", {{"textMaxLength", "240"}}, false, nullptr},
        {"a boolean as yes label", {{"yesLabel", true}}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PollEntity> poll = PollEntity::fromData(QStringLiteral("p"), c.data);
        // This must be an ASSERT, because the check on the next line dereferences the optional. A
        // mismatch therefore ends the whole test and the remaining cases don't run.
        ASSERT_EQ(poll.has_value(), c.readable);
        if (c.check) EXPECT_TRUE(c.check(*poll));
    }
}

TEST(PollReading, aVoteKeepsItsNumbersWithoutTheNegativeOnes)
{
    // The text "1" is dropped along with the negative number, and 0.9 is cut to 0. The stored
    // order stays, 2 before 0, unlike a new ballot, whose indices are sorted.
    EXPECT_EQ(PollVote::fromData({{"optionIndices", ValueList{Value(2), Value(-1), Value("1"), Value(0.9), Value(3)}}}).optionIndices,
              (QList<int>{2, 0, 3}));
    EXPECT_TRUE(PollVote::fromData({}).optionIndices.isEmpty());
    // A lone text in place of the list gives no indices and doesn't count as a list of one.
    EXPECT_TRUE(PollVote::fromData({{"optionIndices", "0"}}).optionIndices.isEmpty());
}

TEST(PollOffer, onlyActivePollsWithinTheirScheduleAndWithAQuestionAreOfferedNewestFirst)
{
    // Fills in a question and the active flag where a case leaves them out. Without them a poll
    // would be refused for those reasons, and the case would no longer test its own schedule or
    // date.
    const auto poll = [](const char* id, ValueMap fields) {
        if (!fields.contains("question")) fields.insert("question", "Q");
        if (!fields.contains("active")) fields.insert("active", true);
        return pollOf(fields, QString::fromLatin1(id));
    };
    const auto at = [](int days) { return Timestamp::fromDateTime(kNoon.addDays(days)); };
    // The first four polls each break one rule. The other five are deliberately out of order, so
    // the expected sequence has to come from sorting. "new" starts exactly at kNoon and "newest"
    // ends exactly then, which tests both bounds. "undated" has to land between "older" from 2026
    // and "old" from 1999.
    std::vector<PollEntity> polls{
        poll("inactive", {{"active", false}}),
        poll("future", {{"scheduledStart", at(1)}}),
        poll("ended", {{"scheduledEnd", at(-1)}}),
        poll("blank", {{"question", "   "}}),
        poll("undated", {}),
        poll("old", {{"createdAt", Timestamp::fromDateTime(QDateTime(QDate(1999, 5, 1), QTime(0, 0)))}}),
        poll("new", {{"createdAt", at(-1)}, {"scheduledStart", Timestamp::fromDateTime(kNoon)}}),
        poll("newest", {{"createdAt", at(0)}, {"scheduledEnd", Timestamp::fromDateTime(kNoon)}}),
        poll("older", {{"createdAt", at(-30)}, {"scheduledStart", at(-40)}, {"scheduledEnd", at(40)}}),
    };
    QStringList ids;
    for (const PollEntity& offered : pollsToOffer(polls, kNoon)) ids.append(offered.id);
    EXPECT_EQ(ids, (QStringList{"newest", "new", "older", "undated", "old"}))
        << "both bounds inclusive; no date counts as 1 January 2000";
}

TEST(PollOptions, aYesNoPollAlwaysOffersTwoAnswersAndStoresTheOperatorsDefaults)
{
    // A yes/no poll has two sets of texts: what the voter sees, which takes the "Yes" and "No"
    // passed in when the poll has no labels of its own, and what is stored, which doesn't depend
    // on the language shown. A label that is blank or equal to the default counts as not set.
    struct Case {
        const char* name;
        ValueMap data;
        QStringList shown;   // with "Yes"/"No" given
        QStringList stored;  // effective options
    };
    const Case cases[] = {
        {"no labels, many options", {{"type", "yes_no"}, {"options", ValueList{Value("a"), Value("b"), Value("c")}}},
         {"Yes", "No"}, {QStringLiteral("Áno"), "Nie"}},
        {"the default labels mean none", {{"type", "yes_no"}, {"yesLabel", QStringLiteral("Áno")}, {"noLabel", "  "}},
         {"Yes", "No"}, {QStringLiteral("Áno"), "Nie"}},
        {"labels of its own", {{"type", "yes_no"}, {"yesLabel", "Sure"}, {"noLabel", "Never"}},
         {"Sure", "Never"}, {"Sure", "Never"}},
        {"other polls keep their options", {{"type", "multiple"}, {"options", ValueList{Value("a"), Value("b")}}},
         {"a", "b"}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PollEntity poll = pollOf(c.data);
        EXPECT_EQ(poll.localizedOptions("Yes", "No"), c.shown);
        EXPECT_EQ(poll.effectiveOptions(), c.stored);
    }
}

TEST(PollText, cleaningRemovesMarkupAndControlsGuardsFormulasAndCuts)
{
    // 300 characters with the two blanks at positions 239 and 240. A cut at 240 ends in those
    // blanks, and trimming them leaves the 238 letters.
    const QString long300 = QString(238, QLatin1Char('a')) + QStringLiteral("  ") + QString(60, QLatin1Char('b'));
    // 300 characters that start with a formula sign. The added space counts towards the limit:
    // space, dash and 238 letters make 240.
    const QString dash300 = QStringLiteral("-") + QString(299, QLatin1Char('x'));
    struct Case {
        const char* name;
        QString text;
        qsizetype max;
        QString expected;
    };
    const Case cases[] = {
        {"bold markup", "<b>crimpy</b>", 240, "crimpy"},
        {"a tag with what it holds", "a<script src='x'>b", 240, "ab"},
        {"an unclosed bracket stays", "5 < 6", 240, "5 < 6"},
        {"controls go, tab and new line stay", QString::fromUtf8("a\x01\x08\x0b\x0c\x1f\x7f\tb\nc\r"), 240, "a\tb\nc"},
        {"a formula gets a space", "  =1+2  ", 240, " =1+2"},
        {"plus", "+420", 240, " +420"},
        {"at", "@here", 240, " @here"},
        {"cut, then no trailing blanks", long300, 240, QString(238, QLatin1Char('a'))},
        {"the guard stays when cut", dash300, 240, QStringLiteral(" -") + QString(238, QLatin1Char('x'))},
        {"0 never cuts", long300, 0, long300},
        {"negative never cuts", long300, -3, long300},
        {"only markup", "<br>", 240, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString cleaned = sanitizePollText(c.text, c.max);
        EXPECT_EQ(cleaned, c.expected);
        // Zero and negative limits mean no limit, so there is no length to check for them.
        if (c.max > 0) EXPECT_LE(cleaned.size(), c.max);
        // Text that was cleaned once may pass through again. The space put before "=1+2" must not
        // grow to two, and a cut text must not get shorter.
        EXPECT_EQ(sanitizePollText(cleaned, c.max), cleaned) << "cleaning again changes nothing";
    }
}

TEST(PollBallot, theChoiceBecomesUniqueAscendingIndicesWithinTheOptions)
{
    const ValueList three{Value("A"), Value("B"), Value("C")};
    struct Case {
        const char* name;
        ValueMap data;
        QList<int> given;
        QString text;
        PollBallot expected;
    };
    // Each expected ballot lists the indices, the option texts at those indices, and the optional
    // text. In the first case {2, 0, 2, 9} loses the repeated 2 and the out-of-range 9 and is
    // sorted to {0, 2}, which gives "A" and "C". The single poll then takes the smallest, whatever
    // order the choices came in.
    const Case cases[] = {
        {"multiple", {{"type", "multiple"}, {"options", three}}, {2, 0, 2, 9}, "", {{0, 2}, {"A", "C"}, std::nullopt}},
        {"single keeps the smallest", {{"type", "single"}, {"options", three}}, {2, 0, 2, 9}, "", {{0}, {"A"}, std::nullopt}},
        {"yes/no stores the defaults", {{"type", "yes_no"}}, {1, 0}, "", {{0}, {QStringLiteral("Áno")}, std::nullopt}},
        {"yes/no's no", {{"type", "yes_no"}}, {1}, " <i>why</i> ", {{1}, {"Nie"}, QString("why")}},
        {"text ignores indices", {{"type", "text"}, {"options", three}}, {0, 1}, " -ok ", {{}, {}, QString(" -ok")}},
        {"text cut to the poll's limit", {{"type", "text"}, {"textMaxLength", 3}}, {}, "abcdef", {{}, {}, QString("abc")}},
        {"a blank text is none", {{"type", "single"}, {"options", three}}, {1}, " <b></b> ", {{1}, {"B"}, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pollBallotOf(pollOf(c.data), c.given, c.text), c.expected);
    }
}

TEST(PollBallot, aBadWordOrAMissingAnswerIsRefusedBeforeAnythingIsSent)
{
    // The ways a ballot can be refused. Profanity has an exception type of its own, while the
    // other two share one and are told apart by textMissing().
    enum class Refusal { profanity, textMissing, noOption };
    const ValueList two{Value("A"), Value("B")};
    struct Case {
        const char* name;
        ValueMap data;
        QList<int> given;
        QString text;
        Refusal refusal;
    };
    // The text is checked after cleaning, so "<p> </p>" counts as missing, and the index given
    // with it doesn't replace the text. Case doesn't hide a bad word. With two options the valid
    // indices are 0 and 1, so -1, 2 and 7 leave nothing chosen.
    const Case cases[] = {
        {"a bad word in a choice poll's text", {{"options", two}}, {0}, "you idiot", Refusal::profanity},
        {"a bad word in a text poll", {{"type", "text"}}, {}, "IDIOT", Refusal::profanity},
        {"a text poll without text", {{"type", "text"}}, {0}, "  <p> </p> ", Refusal::textMissing},
        {"no option", {{"options", two}}, {}, "fine", Refusal::noOption},
        {"only options out of range", {{"type", "multiple"}, {"options", two}}, {-1, 2, 7}, "", Refusal::noOption},
        {"a poll without options", {{"type", "single"}}, {0}, "", Refusal::noOption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PollEntity poll = pollOf(c.data);
        try {
            pollBallotOf(poll, c.given, c.text);
            // Reached only when no exception was thrown, so a ballot that was accepted fails the
            // case.
            ADD_FAILURE() << "accepted";
        } catch (const PollProfanityException&) {
            EXPECT_EQ(c.refusal, Refusal::profanity);
        } catch (const PollValidationException& e) {
            // This expression can't yield profanity, so a bad word refused with the wrong
            // exception type also fails.
            EXPECT_EQ(c.refusal, e.textMissing() ? Refusal::textMissing : Refusal::noOption);
        }
    }
}

TEST(DismissedPolls, storedIdsAreCleanedAndTheKeyBelongsToOneAccount)
{
    // Firestore doesn't allow an empty id, a slash, "." or ".." in a document id, so such entries
    // can't name a poll and are dropped. The repeated "p1" collapses in the set.
    EXPECT_EQ(dismissedPollIdsOf(QStringList{"p1", "", "p1", "a/b", ".", "..", "p2"}), (QSet<QString>{"p1", "p2"}));
    // The same cleaning for a list read as a Value. The number 3 is dropped here, whereas a number
    // among poll options is turned into text.
    EXPECT_EQ(dismissedPollIdsOf(Value(ValueList{Value("p1"), Value(3), Value(), Value("x/y"), Value("p3")})),
              (QSet<QString>{"p1", "p3"}));
    EXPECT_TRUE(dismissedPollIdsOf(Value("p1")).isEmpty());
    EXPECT_TRUE(dismissedPollIdsOf(Value()).isEmpty());
    // A QSet has no fixed order, so the list is sorted to give the same result for the same ids.
    EXPECT_EQ(dismissedPollList({"b", "a", "c"}), (QStringList{"a", "b", "c"}));

    // Without an account, whether missing or empty, there is no key, so dismissed ids can't end up
    // under a key shared by several people.
    EXPECT_EQ(dismissedPollsKey(std::nullopt), std::nullopt);
    EXPECT_EQ(dismissedPollsKey(QString()), std::nullopt);
    // Has to stop the test when there is no key, because the last check dereferences it.
    ASSERT_TRUE(dismissedPollsKey(QStringLiteral("alice")));
    EXPECT_NE(dismissedPollsKey(QStringLiteral("alice")), dismissedPollsKey(QStringLiteral("bob")));
    EXPECT_TRUE(dismissedPollsKey(QStringLiteral("alice"))->endsWith(QStringLiteral("alice")));
}

}  // namespace
}  // namespace vrex
