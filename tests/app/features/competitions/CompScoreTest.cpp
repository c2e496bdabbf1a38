/*
 * Checks how a competition is ranked. Attempt results are added up into one CompScore per climber
 * by rankClimbers, compareScores decides which of two scores is better, and sharedRanks turns an
 * ordered list into places with ties. The points number and its written formula are checked
 * separately, computed from a finished score. Two small builders keep the cases short, so the
 * numbers in a test are the ones that decide it.
 */
#include "features/competitions/domain/CompScore.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// Counts left out stay empty instead of becoming zero, so a result can claim a top or zone without
// saying at which attempt, and rankClimbers has to fill the gap.
BoulderAttempt scoreResult(const QString& uid, const QString& name, std::int64_t failed, bool zone, bool top,
                           std::optional<std::int64_t> toTop = std::nullopt,
                           std::optional<std::int64_t> toZone = std::nullopt)
{
    BoulderAttempt result;
    result.climberUid = uid;
    result.climberName = name;
    result.failedAttempts = failed;
    result.zoneAttempts = zone ? 1 : 0;
    result.tops = top ? 1 : 0;
    result.attemptsToTop = toTop;
    result.attemptsToZone = toZone;
    return result;
}

// The uid doubles as the name, and tests that only look at the numbers leave both empty.
CompScore scoreOf(std::int64_t tops, std::int64_t zones, std::int64_t toTop, std::int64_t toZone,
                  const QString& uid = {})
{
    return CompScore{uid, uid, std::nullopt, tops, zones, toTop, toZone};
}

TEST(CompScoreTest, TiedLeadersShareFirstPlaceAndTheNextIsThird)
{
    // The list is passed in already ordered. The scores a and b tie for 1, c has one more attempt
    // to zone and takes 3 because two climbers stand before it, d and e share 4, and f comes
    // sixth.
    const std::vector<CompScore> sorted{scoreOf(2, 3, 4, 5, "a"), scoreOf(2, 3, 4, 5, "b"), scoreOf(2, 3, 4, 6, "c"),
                                        scoreOf(1, 3, 1, 1, "d"), scoreOf(1, 3, 1, 1, "e"), scoreOf(0, 0, 0, 0, "f")};
    EXPECT_EQ(sharedRanks(sorted), (std::vector<int>{1, 1, 3, 4, 4, 6}));
    EXPECT_TRUE(sharedRanks({}).empty());
}

TEST(CompScoreTest, TheOrderIsTopsZonesThenAttemptsToTopBeforeAttemptsToZone)
{
    struct Case {
        const char* what;
        CompScore higher;
        CompScore lower;
    };
    // In the first three pairs the lower score is better in a criterion that comes later, such as
    // 1 attempt to zone against 9 in the third, so checking the criteria in another order would
    // turn a result around.
    const Case cases[] = {
        {"3 tops in 12 attempts above 2 in 2", scoreOf(3, 3, 12, 12), scoreOf(2, 2, 2, 2)},
        {"more zones with equal tops", scoreOf(1, 3, 9, 9), scoreOf(1, 2, 1, 1)},
        {"fewer attempts to top first", scoreOf(2, 3, 4, 9), scoreOf(2, 3, 5, 1)},
        {"then fewer attempts to zone", scoreOf(2, 3, 4, 5), scoreOf(2, 3, 4, 6)},
    };
    for (const Case& c : cases) {
        // Both directions are checked because sorting needs a comparison whose sign flips when its
        // arguments are swapped.
        EXPECT_LT(compareScores(c.higher, c.lower), 0) << c.what;
        EXPECT_GT(compareScores(c.lower, c.higher), 0) << c.what;
    }
    EXPECT_EQ(compareScores(scoreOf(2, 3, 4, 5, "x"), scoreOf(2, 3, 4, 5, "y")), 0) << "names never split a tie";
}

TEST(CompScoreTest, RankClimbersTotalsNormalizedResultsUnderTheLastName)
{
    const std::vector<BoulderAttempt> results{
        scoreResult("eva", "Eva", 0, true, true, 1, 1),         // flash
        scoreResult("tom", "Tom", 3, true, false, std::nullopt, 2),
        scoreResult("eva", "Eva K.", 2, true, true, 3, 2),      // top at 3, zone at 2
        scoreResult("ida", "Ida", 0, false, false),               // only empty results
        scoreResult("ida", "Ida", 0, false, false),
        scoreResult("tom", "Tomas", 1500, false, true),           // clamped to a top and zone at 999
    };
    const std::vector<CompScore> ranked = rankClimbers(results);
    ASSERT_EQ(ranked.size(), 3u);
    // Eva's two tops add up to 1 + 3 = 4 attempts to top and 1 + 2 = 3 to zone. The name comes
    // from her later result.
    EXPECT_EQ(ranked[0], (CompScore{"eva", "Eva K.", std::nullopt, 2, 2, 4, 3}));
    EXPECT_EQ(ranked[1].uid, "tom");
    EXPECT_EQ(ranked[1].name, "Tomas");
    EXPECT_EQ(ranked[1].tops, 1);
    // Tom's second result has a top but no zone set, yet it counts as a zone too, which makes two.
    EXPECT_EQ(ranked[1].zones, 2);
    EXPECT_EQ(ranked[1].attemptsToTop, 999);
    EXPECT_EQ(ranked[1].attemptsToZone, 2 + 999);
    EXPECT_EQ(ranked[2], (CompScore{"ida", "Ida", std::nullopt, 0, 0, 0, 0}));
    EXPECT_TRUE(rankClimbers({}).empty());
}

TEST(CompScoreTest, AClimberWithOnlyEmptyResultsRanksBelowEveryZone)
{
    // The empty climber is listed first, so the expected order cannot come from the input order.
    // One zone wins even at 900 attempts, against a total of zero attempts.
    const std::vector<CompScore> ranked = rankClimbers(
        {scoreResult("none", "None", 0, false, false), scoreResult("zone", "Zone", 900, true, false, std::nullopt, 900)});
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].uid, "zone");
    EXPECT_EQ(ranked[1].uid, "none");
    EXPECT_EQ(sharedRanks(ranked), (std::vector<int>{1, 2}));
}

TEST(CompScoreTest, BackendPointsAndTheirFormula)
{
    struct Case {
        CompScore score;
        std::int64_t points;
        const char16_t* formula;
    };
    // The third case is 3000000 + 40000 - 700 - 5 = 3039295. Points may be negative: one zone at
    // 999 attempts gives -90899, less than the 0 of an empty score, although compareScores puts
    // more zones first.
    const Case cases[] = {
        {scoreOf(0, 0, 1, 2), -102, u"(0 \u00D7 1 000 000) + (0 \u00D7 10 000) - (1 \u00D7 100) - 2 = -102"},
        {scoreOf(0, 0, 0, 0), 0, u"(0 \u00D7 1 000 000) + (0 \u00D7 10 000) - (0 \u00D7 100) - 0 = 0"},
        {scoreOf(3, 4, 7, 5), 3039295, u"(3 \u00D7 1 000 000) + (4 \u00D7 10 000) - (7 \u00D7 100) - 5 = 3039295"},
        {scoreOf(0, 1, 999, 999), -90899, u"(0 \u00D7 1 000 000) + (1 \u00D7 10 000) - (999 \u00D7 100) - 999 = -90899"},
    };
    for (const Case& c : cases) {
        const BackendPoints points = calculateBackendPoints(c.score);
        EXPECT_EQ(points.points, c.points);
        EXPECT_EQ(points.formula, QString::fromUtf16(c.formula));
        // Exactly U+00D7 and ASCII hyphen-minus, no other non-ASCII character.
        for (const QChar ch : points.formula) EXPECT_TRUE(ch.unicode() < 0x80 || ch.unicode() == 0x00D7);
    }
}

}  // namespace
}  // namespace vrex
