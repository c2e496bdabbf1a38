/*
 * Checks how raw result counts are repaired, summed into totals, compared, ranked and packed into
 * one sortable integer. Normalization comes first, since totals are taken from repaired counts.
 * The comparison then sets the order, and shared ranks and the integer key express that same order
 * in two forms. Most inputs are small literal tuples, so the position of each number carries its
 * meaning.
 */
#include "platform/competitions/ResultScoring.h"

#include <gtest/gtest.h>

namespace vrex::competitions {
namespace {

using Counts = ResultCounts;
// Marks an attempt number that is absent, which differs from a given 0.
constexpr auto none = std::nullopt;

struct NormalizeCase {
    // Becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    Counts given;
    Counts expected;
};

class NormalizedCountsTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizedCountsTest, RepairsAnyCombination)
{
    EXPECT_EQ(normalizedCounts(GetParam().given), GetParam().expected);
}

// Counts are listed as failed attempts, zone flag, top flag, top attempt, zone attempt. A top
// without a number is placed after the failures: 2 failed gives attempt 3, and as a top implies a
// zone, the zone becomes 3 too.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizedCountsTest,
    testing::Values(
        NormalizeCase{"failedCappedWithoutTop", Counts{1200, 0, 0, none, none}, Counts{999, 0, 0, none, none}},
        NormalizeCase{"zoneFlagWithoutAttemptsIsNoZone", Counts{0, 1, 0, none, none}, Counts{0, 0, 0, none, none}},
        NormalizeCase{"zoneFlagTakesLastAttempt", Counts{3, 1, 0, none, none}, Counts{3, 1, 0, none, 3}},
        NormalizeCase{"zoneAttemptClampedToFailed", Counts{3, 0, 0, none, 5}, Counts{3, 1, 0, none, 3}},
        NormalizeCase{"zoneAttemptZeroIsNoZone", Counts{2, 0, 0, none, 0}, Counts{2, 0, 0, none, none}},
        NormalizeCase{"topWithoutAttemptNumber", Counts{2, 0, 1, none, none}, Counts{2, 1, 1, 3, 3}},
        NormalizeCase{"topAttemptRaisedToOne", Counts{0, 0, 1, 0, none}, Counts{0, 1, 1, 1, 1}},
        NormalizeCase{"zoneNotAfterTop", Counts{1, 1, 1, 2, 4}, Counts{1, 1, 1, 2, 2}},
        NormalizeCase{"topAttemptCapped", Counts{0, 0, 1, 1500, none}, Counts{0, 1, 1, 999, 999}},
        NormalizeCase{"flagsClampedToOne", Counts{0, 7, 5, 1, 1}, Counts{0, 1, 1, 1, 1}},
        NormalizeCase{"negativeFailed", Counts{-4, 0, 1, none, none}, Counts{0, 1, 1, 1, 1}}),
    [](const testing::TestParamInfo<NormalizeCase>& info) { return std::string(info.param.name); });

TEST(ScoreTotalsTest, CountsTopsAndZonesOfNormalizedResults)
{
    ScoreTotals totals;
    totals.add(Counts{2, 0, 1, 3, 2});     // top at 3, zone at 2
    totals.add(Counts{4, 1, 0, none, 2});  // zone at 2, no top
    totals.add(Counts{5, 0, 0, none, none});
    totals.add(Counts{0, 1, 0, none, none});  // a zone flag without attempts counts nothing
    // One top, two zones, 3 attempts to the top, and 2 + 2 = 4 attempts to the zones.
    EXPECT_EQ(totals, (ScoreTotals{1, 2, 3, 4}));
}

TEST(CompareTotalsTest, TopsThenZonesThenAttemptsToTopThenToZone)
{
    // A negative result puts the first argument ahead, so three tops win despite far more
    // attempts.
    EXPECT_LT(compareTotals({3, 3, 12, 12}, {2, 2, 2, 2}), 0);
    EXPECT_GT(compareTotals({2, 2, 2, 2}, {2, 3, 9, 9}), 0);
    EXPECT_LT(compareTotals({2, 2, 4, 9}, {2, 2, 5, 1}), 0);
    EXPECT_GT(compareTotals({2, 2, 4, 6}, {2, 2, 4, 5}), 0);
    EXPECT_EQ(compareTotals({2, 3, 4, 5}, {2, 3, 4, 5}), 0);
}

TEST(SharedRanksTest, TiedScoresSharePlaces)
{
    EXPECT_EQ(sharedRanksOf({}), std::vector<int>{});
    // Places after a tie are skipped: two firsts are followed by 3, and the two last share 4.
    EXPECT_EQ(sharedRanksOf({{2, 3, 4, 5}, {2, 3, 4, 5}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}),
              (std::vector<int>{1, 1, 3, 4, 4}));
}

TEST(RankKeyTest, EncodesTheOrderInOneInteger)
{
    // Attempts are subtracted from 9999 so that fewer attempts give a larger key, while tops and
    // zones count upwards.
    EXPECT_EQ(rankKeyOf({3, 4, 5, 6}), 3 * 10000000000LL + 4 * 100000000LL + (9999 - 5) * 10000LL + (9999 - 6));
    EXPECT_EQ(rankKeyOf({3, 4, 5, 6}) - rankKeyOf({3, 4, 5, 7}), 1);
    // With no results both attempt fields hold 9999, giving 9999 * 10000 + 9999.
    EXPECT_EQ(rankKeyOf({}), 99999999);
    // Tops are capped at 99, which keeps the key within twelve digits.
    EXPECT_EQ(rankKeyOf({150, 0, 0, 0}), rankKeyOf({99, 0, 0, 0}));
    EXPECT_EQ(rankKeyOf({99, 99, 0, 0}), 999999999999LL);
    EXPECT_GT(rankKeyOf({1, 1, 9, 9}), rankKeyOf({0, 5, 0, 0}));
}

}  // namespace
}  // namespace vrex::competitions
