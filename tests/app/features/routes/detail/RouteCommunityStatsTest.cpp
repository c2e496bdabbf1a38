// What the climbers who sent a route report: the number of climbers, the flash rate, the average
// attempts (imported sends with unknown attempts left out of both), the opinions' score in every
// stored form, the backend's votes with their fallback to the opinions, and a send's opinion label.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/ascents/RouteStat.h"
#include "features/routes/domain/detail/DifficultyOpinion.h"
#include "features/routes/domain/detail/RouteCommunityStats.h"

#include "platform/zaruvev/ZaruvEvSite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vrex {
namespace {

using firestore::Value;
using firestore::ValueMap;

std::shared_ptr<const l10n::AppLocalizations> english()
{
    return l10n::lookupAppLocalizations(l10n::Locale(u"en"));
}

// Zero attempts stands for a flash and any higher number for none: in the cases below two sends of
// 0 give 100%, while sends of 1 and 4 give 0%. The defaults describe a climber with a known count
// and no opinion.
SentAscentFacts send(int attempts, bool triesUnknown = false, std::optional<QString> opinion = std::nullopt)
{
    return SentAscentFacts{attempts, triesUnknown, std::move(opinion)};
}

// Every send counts as a climber, but both rates divide by the sends with known tries only. With
// tries 0 and 3 known and two more unknown, there are 4 climbers, one flash of two is 50%, and (0
// + 3) / 2 gives 1.5.
TEST(RouteCommunityStats, ClimbersFlashRateAndAverageAttempts)
{
    const auto l = english();
    struct Case {
        const char* name;
        std::vector<SentAscentFacts> sends;
        int climbers;
        const char* flashRate;
        const char* average;
    };
    // The halves are exact in binary, so they really test the rounding: 1/8 is 12.5% and must give
    // 13%, and 1/4 must give 0.3, where rounding half to even would give 12% and 0.2. No sends
    // reads "0" without a decimal, all flashes read "0.0", and a dash means there are climbers but
    // no known tries. The negative count turns into a flash: one of two is 50%, and (0 + 2) / 2 is
    // 1.0.
    const Case cases[] = {
        {"no sends", {}, 0, "0%", "0"},
        {"0, 0 and 3 attempts", {send(0), send(0), send(3)}, 3, "67%", "1.0"},
        {"1 and 4 attempts", {send(1), send(4)}, 2, "0%", "2.5"},
        {"one flash of eight rounds its half up", {send(0), send(1), send(1), send(1), send(1), send(1), send(1), send(1)},
         8, "13%", "0.9"},
        {"one flash of two", {send(0), send(5)}, 2, "50%", "2.5"},
        {"a quarter rounds its half up", {send(1), send(0), send(0), send(0)}, 4, "75%", "0.3"},
        {"three quarters too", {send(3), send(0), send(0), send(0)}, 4, "75%", "0.8"},
        {"all flashed", {send(0), send(0)}, 2, "100%", "0.0"},
        {"a negative count reads as unreadable, so 0", {send(-4), send(2)}, 2, "50%", "1.0"},
        // Imported sends count as climbers but not in the rates.
        {"unknown tries are left out of the rates", {send(0), send(3), send(12, true), send(0, true)}, 4, "50%", "1.5"},
        {"only unknown tries", {send(7, true), send(0, true)}, 2, "—", "—"},
    };
    for (const Case& c : cases) {
        const RouteCommunityStats stats = routeCommunityStats(c.sends);
        EXPECT_EQ(stats.climbers, c.climbers) << c.name;
        // The expected dash is not ASCII, so the text has to be decoded as UTF-8 before the
        // comparison.
        EXPECT_EQ(flashRateText(*l, stats), QString::fromUtf8(c.flashRate)) << c.name;
        EXPECT_EQ(averageAttemptsText(*l, stats), QString::fromUtf8(c.average)) << c.name;
    }
}

// A score of 0 and no score are different results: "ok" is a vote for the middle and enters the
// average, while an unknown text leaves both the sum and the count alone.
TEST(RouteCommunityStats, OpinionsInEveryStoredFormScoreAndOthersAreNotCounted)
{
    struct Case {
        const char* opinion;  // nullptr: none
        std::optional<int> score;
    };
    // Case and outer white space do not matter, and the Slovak words are known with and without
    // accents, but the whole text must match, so "harder!" has no score. The literal with
    // combining carons is split after its first one because a hex escape takes all hex digits that
    // follow, and the "a" would become part of it.
    const Case cases[] = {
        {"easier", -1},   {"lahsie", -1},     {"ľahšie", -1},    {" Ľahšie\n", -1},
        {"ok", 0},        {"OK", 0},          {"akurat", 0},     {"akurát", 0},
        {"harder", 1},    {"Harder", 1},      {"tazsie", 1},     {" ťažšie ", 1},
        // t and a combining caron, as some keyboards store it.
        {"t\xcc\x8c" "az\xcc\x8cs\xcc\x8cie", 1},
        {"meh", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt}, {"harder!", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // A null pointer becomes an absent opinion, while "" stays an opinion that is present but
        // empty, so both inputs are tried.
        const std::optional<QString> opinion = c.opinion ? std::optional<QString>(QString::fromUtf8(c.opinion)) : std::nullopt;
        EXPECT_EQ(difficultyOpinionScore(opinion), c.score) << (c.opinion ? c.opinion : "none");
    }

    // The scores are 1, 1 and 0, so the average is 2 / 3; "meh" and the send without an opinion
    // are not in the divisor. The second send has unknown tries, which keeps it out of the rates
    // but not out of this average.
    const RouteCommunityStats stats = routeCommunityStats(
        {send(0, false, "Harder"), send(2, true, " ťažšie "), send(1, false, "ok"), send(4, false, "meh"), send(3)});
    EXPECT_EQ(stats.opinionCount, 3) << "an imported send's opinion still counts";
    EXPECT_NEAR(stats.opinionAverage, 2.0 / 3.0, 1e-12);
    // Without opinions the average is a plain 0, not the result of dividing by a count of zero.
    EXPECT_EQ(routeCommunityStats({send(1)}).opinionAverage, 0);
}

// The opinions stand in only when there is no document. A document that exists but holds no usable
// votes gives an average of 0 from 0 votes, even though the opinions here would give 0.5 from 2.
TEST(RouteCommunityStats, VotesOfTheBackendElseTheClimbersOpinions)
{
    const RouteCommunityStats opinions = routeCommunityStats({send(0, false, "harder"), send(1, false, "ok")});
    struct Case {
        const char* name;
        std::optional<ValueMap> document;
        double average;
        int count;
    };
    // Votes are cut towards zero: 1.9 becomes 1 and -1.7 becomes -1, so with the last 1 the
    // average is 1/3 of three votes. Rounding down would turn -1.7 into -2 and the average into 0.
    // Text, booleans and null are neither added nor counted, and the same goes for NaN and
    // infinity, which leaves a single -1.
    const Case cases[] = {
        {"no document: the opinions", std::nullopt, 0.5, 2},
        {"three votes, whatever the opinions say", ValueMap{{"votes", ValueMap{{"a", 1}, {"b", -1}, {"c", 1}}}}, 1.0 / 3.0, 3},
        {"an empty votes map", ValueMap{{"votes", ValueMap{}}}, 0, 0},
        {"a document without votes", ValueMap{{"tally", 3}}, 0, 0},
        {"votes that are not a map", ValueMap{{"votes", Value::list({1, 1})}}, 0, 0},
        {"numbers truncated, other values skipped",
         ValueMap{{"votes", ValueMap{{"a", 1.9}, {"b", -1.7}, {"c", "1"}, {"d", true}, {"e", nullptr}, {"f", 1}}}}, 1.0 / 3.0, 3},
        {"numbers that are not finite skipped",
         ValueMap{{"votes", ValueMap{{"a", std::numeric_limits<double>::quiet_NaN()},
                                     {"b", std::numeric_limits<double>::infinity()}, {"c", -1}}}},
         -1, 1},
    };
    for (const Case& c : cases) {
        const DifficultyTally tally = perceivedDifficulty(c.document, opinions);
        EXPECT_NEAR(tally.average, c.average, 1e-12) << c.name;
        EXPECT_EQ(tally.count, c.count) << c.name;
        EXPECT_EQ(tally.isPale(), c.count == 0) << c.name;
    }
    // No document yields no tally at all, not a tally of zero votes; that difference tells the
    // fallback case from the empty one.
    EXPECT_FALSE(gradeVotesTally(std::nullopt));
}

// The thumb's range is -1 to 1. NaN needs its own answer, 0, because comparisons with it are false
// and a plain clamp may let it through.
TEST(RouteCommunityStats, TheBarKeepsItsThumbWithinItsEnds)
{
    struct Case {
        double average;
        double position;
    };
    const Case cases[] = {{0, 0}, {0.33, 0.33}, {1.5, 1}, {-3, -1}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ((DifficultyTally{c.average, 2}.barPosition()), c.position) << c.average;
}

// Unlike the score, the label keeps an opinion it does not know, and keeps it untouched, outer
// spaces included. Blank and absent opinions both give an empty label.
TEST(SendDifficultyLabel, KnownFormsAreLocalisedAndOtherOpinionsShownAsStored)
{
    const auto l = english();
    struct Case {
        const char* opinion;  // nullptr: none
        QString label;
    };
    const Case cases[] = {
        {"easier", l->ascentEasier()},   {"ľahšie", l->ascentEasier()},  {"LAHSIE ", l->ascentEasier()},
        {"ok", l->ascentJustRight()},    {"akurát", l->ascentJustRight()}, {"akurat", l->ascentJustRight()},
        {"harder", l->ascentHarder()},   {" ťažšie", l->ascentHarder()},  {"tazsie", l->ascentHarder()},
        {" Too soft ", QStringLiteral(" Too soft ")},
        {"", QString()},                 {"  ", QString()},               {nullptr, QString()},
    };
    for (const Case& c : cases) {
        const std::optional<QString> opinion = c.opinion ? std::optional<QString>(QString::fromUtf8(c.opinion)) : std::nullopt;
        EXPECT_EQ(sendDifficultyLabel(*l, opinion), c.label) << (c.opinion ? c.opinion : "none");
    }
    // The cases above take their expected texts from the same localisations, so one literal pins
    // what the English text really is.
    EXPECT_EQ(l->ascentEasier(), "Easier");
    const auto slovak = l10n::lookupAppLocalizations(l10n::Locale(u"sk"));
    EXPECT_EQ(sendDifficultyLabel(*slovak, QStringLiteral("harder")), slovak->ascentHarder());
    // Without this difference the Slovak check above would also pass if the label ignored the
    // language it is given.
    EXPECT_NE(slovak->ascentHarder(), l->ascentHarder());
}

// A missing flag is worked out from the source: an import with 5 attempts has unknown tries, but
// one with 0 attempts is a known flash. An explicit flag, even false, is taken before that rule.
TEST(RouteCommunityStats, ASendDocumentIsReadForItsCountAndOpinionAsTheAscentRecordReadsThem)
{
    using firestore::Value;
    using firestore::ValueMap;
    struct Case {
        const char* label;
        ValueMap document;
        int attempts;
        bool triesUnknown;
        std::optional<QString> opinion;
    };
    const QString importTag = zaruvev::importTag();
    const Case cases[] = {
        {"a plain send", {{"attempts", std::int64_t{3}}, {"difficultyOpinion", "harder"}}, 3, false, "harder"},
        {"attempts as text", {{"attempts", " 7 "}}, 7, false, std::nullopt},
        {"an import with attempts and no flag", {{"attempts", std::int64_t{5}}, {"source", Value(importTag)}}, 5, true,
         std::nullopt},
        {"an import's flash is a real count", {{"attempts", std::int64_t{0}}, {"source", Value(importTag)}}, 0, false,
         std::nullopt},
        {"the flag wins over the source", {{"attempts", std::int64_t{5}}, {"source", Value(importTag)}, {"triesUnknown", false}},
         5, false, std::nullopt},
        {"a negative count reads as none", {{"attempts", std::int64_t{-4}}}, 0, false, std::nullopt},
        {"an opinion that is no text is read as its text", {{"difficultyOpinion", std::int64_t{1}}}, 0, false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SentAscentFacts facts = sentAscentFactsOf(c.document);
        EXPECT_EQ(facts.attempts, c.attempts);
        EXPECT_EQ(facts.triesUnknown, c.triesUnknown);
        EXPECT_EQ(facts.difficultyOpinion, c.opinion);
        // RouteStat reads the same documents elsewhere, so a change to the rule in one reader
        // alone fails here.
        EXPECT_EQ(facts.triesUnknown, RouteStat::fromMap(c.document).triesUnknown) << "one rule for both readers";
    }
}

}  // namespace
}  // namespace vrex
