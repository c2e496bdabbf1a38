// The numbers of a profile, without a screen: the statistics over a table of ascent documents, the
// grade chart's counts, the training time and the difficulty bars.
#include "core/profile/ProfileStats.h"
#include "core/utils/GradeUtils.h"
#include "platform/zaruvev/ZaruvEvSite.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

ValueMap ascent(bool sent, Value attempts, Value originalGrade = Value(), Value userGrade = Value())
{
    ValueMap map{{"uid", "u2"}, {"sent", sent}};
    if (!attempts.isNull()) map.insert(QStringLiteral("attempts"), attempts);
    if (!originalGrade.isNull()) map.insert(QStringLiteral("originalGrade"), originalGrade);
    if (!userGrade.isNull()) map.insert(QStringLiteral("userGrade"), userGrade);
    return map;
}

TEST(ProfileStatsTest, threeSendsOneFlashAndNineAttemptsGiveAThirdAndThreePointZero)
{
    const ProfileStats stats = computeProfileStats({ascent(true, 0, "6A"), ascent(true, 4, "6B"), ascent(true, 3, "6C"),
                                                    ascent(false, 2)});
    EXPECT_EQ(stats.sends, 3);
    EXPECT_EQ(stats.totalAttempts, 9);
    EXPECT_EQ(stats.flashes, 1);
    EXPECT_EQ(stats.flashRate, 33);
    EXPECT_EQ(stats.avgAttempts, "3.0");
}

TEST(ProfileStatsTest, withoutSendsTheRateAndAverageAreZeroAndNoLevelsAreKnown)
{
    const ProfileStats none = computeProfileStats({ascent(false, 5, "6A")});
    EXPECT_EQ(none.sends, 0);
    EXPECT_EQ(none.totalAttempts, 5);
    EXPECT_EQ(none.flashRate, 0);
    EXPECT_EQ(none.avgAttempts, "0");
    EXPECT_FALSE(none.avgLevel);
    EXPECT_FALSE(none.maxLevel);
    EXPECT_TRUE(none.histogram.empty());
    EXPECT_EQ(computeProfileStats({}), ProfileStats());
}

TEST(ProfileStatsTest, halvesRoundAwayFromZero)
{
    // 1 flash in 8 sends is 12.5 % → 13.
    std::vector<ValueMap> oneFlash{ascent(true, 0)};
    for (int i = 0; i < 7; ++i) oneFlash.push_back(ascent(true, 1));
    EXPECT_EQ(computeProfileStats(oneFlash).flashRate, 13);
    // 2 attempts over 8 sends is 0.25 → 0.3.
    std::vector<ValueMap> twoAttempts{ascent(true, 1), ascent(true, 1)};
    for (int i = 0; i < 6; ++i) twoAttempts.push_back(ascent(true, 0));
    const ProfileStats stats = computeProfileStats(twoAttempts);
    ASSERT_EQ(stats.sends, 8);
    EXPECT_EQ(stats.flashes, 6);
    EXPECT_EQ(stats.flashRate, 75);
    EXPECT_EQ(stats.avgAttempts, "0.3");

    struct Case {
        std::int64_t numerator;
        std::int64_t denominator;
        std::int64_t rounded;
    };
    for (const Case& c : {Case{1, 2, 1}, Case{3, 2, 2}, Case{5, 2, 3}, Case{-1, 2, -1}, Case{-5, 2, -3}, Case{1, 3, 0},
                          Case{2, 3, 1}, Case{125, 10, 13}, Case{7, 0, 0}})
        EXPECT_EQ(roundedQuotient(c.numerator, c.denominator), c.rounded) << c.numerator << "/" << c.denominator;
    // A negative attempt total (a record taken back below zero) keeps its sign and one decimal.
    EXPECT_EQ(computeProfileStats({ascent(true, -3), ascent(true, 0)}).avgAttempts, "-1.5");
}

TEST(ProfileStatsTest, unknownTriesStayOutOfTheAttemptsButTheSendCounts)
{
    ValueMap imported = ascent(true, 12, "7A");
    imported.insert(QStringLiteral("source"), zaruvev::importTag());
    ValueMap marked = ascent(false, 5);
    marked.insert(QStringLiteral("triesUnknown"), true);
    ValueMap unmarked = ascent(true, 2);
    unmarked.insert(QStringLiteral("source"), zaruvev::importTag());
    unmarked.insert(QStringLiteral("triesUnknown"), false);
    const ProfileStats stats = computeProfileStats({imported, marked, unmarked});
    EXPECT_EQ(stats.sends, 2);
    EXPECT_EQ(stats.totalAttempts, 2);
    EXPECT_EQ(stats.flashes, 0);
}

TEST(ProfileStatsTest, levelsComeFromTheRoutesGradeFirstAndSkipUnknownGrades)
{
    const ProfileStats stats = computeProfileStats({
        ascent(true, 1, "?"),              // a send, no level
        ascent(true, 1, " ? ", "7A"),      // "?" after trimming: no level, not the climber's grade
        ascent(true, 1, "", "7A"),          // an empty route grade has no level
        ascent(true, 1, Value(), "6A"),     // no route grade: the climber's
        ascent(true, 1, "6A", ""),          // the route's grade even beside an empty own grade
        ascent(true, 1, "7A"),
        ascent(true, 1, "banana"),         // no level
        ascent(false, 1, "8A"),            // not a send
    });
    EXPECT_EQ(stats.sends, 7);
    const int sixA = *GradeUtils::toLevel(QStringLiteral("6A"));
    const int sevenA = *GradeUtils::toLevel(QStringLiteral("7A"));
    EXPECT_EQ(stats.histogram, (std::map<int, int>{{sixA, 2}, {sevenA, 1}}));
    EXPECT_EQ(stats.maxLevel, sevenA);
    EXPECT_EQ(stats.avgLevel, static_cast<int>(roundedQuotient(2 * sixA + sevenA, 3)));
    // 3 and 4 average to 3.5 → 4 (halves away from zero).
    EXPECT_EQ(computeProfileStats({ascent(true, 0, "6A"), ascent(true, 0, "6A+")}).avgLevel,
              computeProfileStats({ascent(true, 0, "6A+")}).avgLevel);
}

TEST(ProfileStatsTest, theGradeChartCountsTheClimbersOwnGradeFirst)
{
    const auto counts = profileGradeCounts({
        ascent(true, 0, "6A", ""),       // an empty own grade: not counted at all
        ascent(true, 0, "6A", "6B"),     // the climber's grade
        ascent(true, 0, "6A"),           // no own grade: the route's
        ascent(true, 0, "6A", Value()),  // a stored null counts as none
        ascent(true, 0, Value(), 5),     // a number as its text
    });
    EXPECT_EQ(counts, (std::map<QString, int>{{"6A", 2}, {"6B", 1}, {"5", 1}}));
}

TEST(ProfileStatsTest, trainingTimeIsHoursMinutesAndSecondsWithTwoDigitsAtLeast)
{
    EXPECT_EQ(profileTrainingTime(3725), "01:02:05");
    EXPECT_EQ(profileTrainingTime(360000), "100:00:00");
    EXPECT_EQ(profileTrainingTime(59), "00:00:59");
    EXPECT_EQ(profileTrainingTime(0), "00:00:00");
    EXPECT_EQ(profileTrainingTime(-5), "00:00:00");
}

TEST(ProfileStatsTest, barsAreScaledToTheLargestCountWithinThreeAnd110)
{
    EXPECT_DOUBLE_EQ(difficultyBarHeight(5, 5), 110);
    EXPECT_DOUBLE_EQ(difficultyBarHeight(1, 200), 3);
    EXPECT_DOUBLE_EQ(difficultyBarHeight(100, 200), 55);
    EXPECT_DOUBLE_EQ(difficultyBarHeight(0, 200), 2);
    EXPECT_DOUBLE_EQ(difficultyBarHeight(0, 0), 2);
}

}  // namespace
}  // namespace vrex::testing
