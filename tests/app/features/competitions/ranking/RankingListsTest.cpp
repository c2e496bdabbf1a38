// The organiser's ranking lists as tables: positions and their labels, the empty scorecards behind
// the ranked climbers, the category filters and their counts.
#include "features/competitions/presentation/ranking/RankingLists.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace vrex {
namespace {

// Builds a finished ranking entry directly, without going through rankingList. The filter tests
// use it because they depend only on the uid and the order of the entries, so the attempt numbers
// may stay 0.
CompScore score(const QString& uid, int tops, int zones = 0, int attemptsToTop = 0, int attemptsToZone = 0)
{
    CompScore s;
    s.uid = uid;
    s.name = uid.toUpper();
    s.tops = tops;
    s.zones = zones;
    s.attemptsToTop = attemptsToTop;
    s.attemptsToZone = attemptsToZone;
    return s;
}

// Makes an attempt whose numbers agree with each other: the zone comes on the first try, and a top
// at try n has n - 1 failed tries before it. With attemptsToTop 3 that gives 2 failed tries;
// without a top there are 2 failed tries and the top fields keep their defaults.
BoulderAttempt result(const QString& uid, const QString& boulder, bool top, int attemptsToTop = 1)
{
    BoulderAttempt a;
    a.competitionId = QStringLiteral("c");
    a.boulderId = boulder;
    a.climberUid = uid;
    a.climberName = uid.toUpper();
    a.zoneAttempts = 1;
    a.attemptsToZone = 1;
    a.failedAttempts = top ? attemptsToTop - 1 : 2;
    if (top) {
        a.tops = 1;
        a.attemptsToTop = attemptsToTop;
    }
    return a;
}

// With the default arguments this is the scorecard of somebody who joined and logged nothing. The
// upper-case name lets a test see that an entry added from a card takes its name from there.
Scorecard card(const QString& uid, const std::vector<BoulderAttempt>& results = {}, bool finished = false)
{
    Scorecard s;
    s.competitionId = QStringLiteral("c");
    s.uid = uid;
    s.climberName = uid.toUpper();
    for (const auto& r : results) s.results.put(r);
    s.finished = finished;
    return s;
}

// Labels every place of a list of this length. The index counts from 0, and the length is needed
// because the last place has a label of its own.
QStringList labels(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i) out << rankPositionLabel(i, count);
    return out;
}

// Reduces a list to its uids in order, so one comparison checks who is in it and in which place.
QStringList uids(const std::vector<CompScore>& scores)
{
    QStringList out;
    for (const auto& s : scores) out << s.uid;
    return out;
}

TEST(RankingLists, PositionLabelsByListLength)
{
    struct Case {
        int count;
        QStringList expected;
    };
    // The potato for last place starts at four climbers; in shorter lists the last one still gets
    // a medal. From five on, numbered places fill the gap, so the fifth of ten is #5 and only the
    // tenth gets the potato.
    const Case cases[] = {
        {1, {"🥇"}},
        {2, {"🥇", "🥈"}},
        {3, {"🥇", "🥈", "🥉"}},
        {4, {"🥇", "🥈", "🥉", "🥔"}},
        {5, {"🥇", "🥈", "🥉", "#4", "🥔"}},
        {10, {"🥇", "🥈", "🥉", "#4", "#5", "#6", "#7", "#8", "#9", "🥔"}},
    };
    for (const Case& c : cases) EXPECT_EQ(labels(c.count), c.expected) << c.count;
}

TEST(RankingLists, LargeLabelsAreTheMedalsAndThePotato)
{
    struct Case {
        int index, count;
        bool large;
    };
    // Indexes count from 0, so the same index can go either way: index 3 is the potato in a list
    // of 4 but a plain #4 in a list of 5.
    const Case cases[] = {{0, 1, true}, {2, 3, true}, {3, 4, true}, {3, 5, false}, {4, 5, true}, {8, 10, false}, {9, 10, true}};
    for (const Case& c : cases) EXPECT_EQ(rankPositionIsLarge(c.index, c.count), c.large) << c.index << " of " << c.count;
}

TEST(RankingLists, EmptyScorecardsFollowEveryRankedClimberInTheirOrder)
{
    const std::vector<BoulderAttempt> attempts = {result("ann", "b1", true), result("bob", "b1", false),
                                                  result("ann", "b2", true, 3)};
    // Zed stands before Amy so that the expected order shows the cards' own order being kept, not
    // one by name. Ann and Bob have cards too and must still appear only once.
    const std::vector<Scorecard> cards = {card("zed"), card("ann", {result("ann", "b1", true)}), card("amy"),
                                          card("bob", {result("bob", "b1", false)})};
    const auto list = rankingList(attempts, &cards);
    EXPECT_EQ(uids(list), QStringList({"ann", "bob", "zed", "amy"}));
    const CompScore& zed = list[2];
    EXPECT_EQ(zed.name, "ZED");
    EXPECT_EQ(std::tie(zed.tops, zed.zones, zed.attemptsToTop, zed.attemptsToZone), std::make_tuple(0, 0, 0, 0));
    // Without scorecards (the older mode, or none arrived yet) nobody is added.
    EXPECT_EQ(uids(rankingList(attempts, nullptr)), QStringList({"ann", "bob"}));
}

TEST(RankingLists, EqualClimbersGetConsecutivePositions)
{
    // Ann and Bob have identical numbers, while Cy reached only the zone.
    const std::vector<BoulderAttempt> attempts = {result("ann", "b1", true), result("bob", "b1", true),
                                                  result("cy", "b1", false)};
    const auto list = rankingList(attempts, nullptr);
    ASSERT_EQ(list.size(), 3u);
    // A result of 0 means a tie. The label depends only on index and length, so the second of two
    // equal climbers gets silver, not a shared gold.
    EXPECT_EQ(compareScores(list[0], list[1]), 0);
    EXPECT_EQ(labels(int(list.size())), QStringList({"🥇", "🥈", "🥉"}));
    // Only Cy's place is fixed here; the order between the two equal climbers is left open.
    EXPECT_EQ(list[2].uid, "cy");
}

TEST(RankingLists, FiltersKeepTheOrderAndCountTheSameEntries)
{
    const std::vector<CompScore> scores = {score("m1", 5), score("w1", 4), score("x1", 3), score("w2", 2),
                                           score("m2", 1), score("w3", 0), score("x2", 0)};
    // x1 and x2 are missing from the map and so belong to the filter for no category. "gone" has a
    // category but no score, and must not raise the count of men from 2 to 3.
    const CompCategoryMap categories = {{"m1", CompCategory::Men}, {"m2", CompCategory::Men},
                                        {"w1", CompCategory::Women}, {"w2", CompCategory::Women},
                                        {"w3", CompCategory::Women}, {"gone", CompCategory::Men}};
    struct Case {
        CompRankFilter filter;
        QStringList expected;
    };
    const Case cases[] = {
        {CompRankFilter::all, {"m1", "w1", "x1", "w2", "m2", "w3", "x2"}},
        {CompRankFilter::men, {"m1", "m2"}},
        {CompRankFilter::women, {"w1", "w2", "w3"}},
        {CompRankFilter::none, {"x1", "x2"}},
    };
    // Counted once over the unfiltered list, then compared with the length of each filtered list,
    // so a chip's number cannot drift from what it shows: 7, 2, 3 and 2.
    const CompRankCounts counts = categoryCounts(scores, categories);
    for (const Case& c : cases) {
        const auto kept = filterByCategory(scores, categories, c.filter);
        EXPECT_EQ(uids(kept), c.expected) << compRankFilterName(c.filter).toStdString();
        EXPECT_EQ(countOf(counts, c.filter), int(kept.size())) << compRankFilterName(c.filter).toStdString();
    }
    // Positions restart within the filter: the medals go to the first three women.
    EXPECT_EQ(labels(int(filterByCategory(scores, categories, CompRankFilter::women).size())),
              QStringList({"🥇", "🥈", "🥉"}));
}

TEST(RankingLists, WithoutCategoriesEveryoneCountsAsNone)
{
    const std::vector<CompScore> scores = {score("a", 2), score("b", 1)};
    const CompRankCounts counts = categoryCounts(scores, {});
    // The counts stand in the order all, men, women, none.
    EXPECT_EQ(counts, (CompRankCounts{2, 0, 0, 2}));
    EXPECT_TRUE(filterByCategory(scores, {}, CompRankFilter::men).empty());
    EXPECT_EQ(categoryCounts({}, {}), (CompRankCounts{0, 0, 0, 0}));
}

TEST(RankingLists, ExportCategoryAndLockedScorecards)
{
    EXPECT_EQ(exportCategoryOf(CompRankFilter::all), std::nullopt);
    EXPECT_EQ(exportCategoryOf(CompRankFilter::men), CompCategory::Men);
    EXPECT_EQ(exportCategoryOf(CompRankFilter::women), CompCategory::Women);
    // Filtering by no category exports without a category, just as showing everyone does.
    EXPECT_EQ(exportCategoryOf(CompRankFilter::none), std::nullopt);
    const std::vector<Scorecard> cards = {card("a", {}, true), card("b"), card("c", {}, true)};
    EXPECT_EQ(lockedScorecards(cards), QSet<QString>({"a", "c"}));
}

}  // namespace
}  // namespace vrex
