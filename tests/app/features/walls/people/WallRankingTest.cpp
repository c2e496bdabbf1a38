// The wall leaderboard's ranking: counts per climber in the order they enter, the stable order of
// equal counts, names and photos from later records never cleared, the uid without a name, and
// what each rank shows.
#include "features/walls/domain/people/WallRanking.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Makes a sent record on one fixed wall. A name or photo left out stays nullopt, so the record
// says nothing about it; a test passes QString() or spaces when the value is to be present but
// blank.
RouteStat wallRankSend(const char* uid, const char* route, std::optional<QString> name = std::nullopt,
                       std::optional<QString> photo = std::nullopt)
{
    RouteStat stat;
    stat.uid = QString::fromLatin1(uid);
    stat.routeId = QString::fromLatin1(route);
    stat.wallId = QStringLiteral("w1");
    stat.sent = true;
    stat.userName = std::move(name);
    stat.userPhotoUrl = std::move(photo);
    return stat;
}

// The third case traced: a has its third send at the sixth record and b only at the seventh, yet b
// ranks first, because b's first record came before a's. Reaching a count sooner does not matter.
TEST(WallRanking, climbersAreRankedByTheirSendsWithEqualCountsInTheOrderTheyCameIn)
{
    const struct {
        const char* name;
        std::vector<RouteStat> records;
        std::vector<std::pair<const char*, int>> ranked;  // uid and count, in rank order
    } cases[] = {
        {"nobody", {}, {}},
        {"a climber with two sends ahead of one with one",
         {wallRankSend("a", "r1"), wallRankSend("b", "r1"), wallRankSend("a", "r2")},
         {{"a", 2}, {"b", 1}}},
        {"equal counts keep the order of the first record; the next is third",
         {wallRankSend("b", "r1"), wallRankSend("a", "r1"), wallRankSend("c", "r1"), wallRankSend("a", "r2"),
          wallRankSend("b", "r2"), wallRankSend("a", "r3"), wallRankSend("b", "r3"), wallRankSend("c", "r2")},
         {{"b", 3}, {"a", 3}, {"c", 2}}},
        {"a late climber with more sends moves up",
         {wallRankSend("a", "r1"), wallRankSend("b", "r1"), wallRankSend("b", "r2")},
         {{"b", 2}, {"a", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<WallRankEntry> ranking = buildRanking(c.records);
        // Stops here on a length mismatch, since the loop reads c.ranked at each index of ranking
        // and could run past its end.
        ASSERT_EQ(ranking.size(), c.ranked.size());
        for (std::size_t i = 0; i < ranking.size(); ++i) {
            EXPECT_EQ(ranking[i].uid, QString::fromLatin1(c.ranked[i].first)) << "rank " << i + 1;
            EXPECT_EQ(ranking[i].count, c.ranked[i].second) << "rank " << i + 1;
        }
    }
}

// The count goes up with each of a's four records, whatever they say of the name. Traced: Ana with
// a1.jpg, then nothing given, then Ana K. with a photo of only spaces, then a null name. What
// stays is Ana K., the first photo and 4.
TEST(WallRanking, aLaterNameOrPhotoReplacesAnEarlierOneAndAMissingOneNeverClearsIt)
{
    const std::vector<WallRankEntry> ranking = buildRanking({
        wallRankSend("a", "r1", "Ana", "https://example.com/a1.jpg"),
        wallRankSend("a", "r2", std::nullopt, std::nullopt),
        wallRankSend("a", "r3", "Ana K.", QStringLiteral("  ")),
        wallRankSend("a", "r4", QString(), std::nullopt),
        wallRankSend("nameless", "r1"),
    });
    ASSERT_EQ(ranking.size(), 2u);
    EXPECT_EQ(ranking[0], (WallRankEntry{"a", "Ana K.", QStringLiteral("https://example.com/a1.jpg"), 4}));
    EXPECT_EQ(ranking[1], (WallRankEntry{"nameless", "nameless", std::nullopt, 1})) << "shown under the uid";
}

// Ranks start at 1, and the step lies between 3 and 4, so both functions are checked on each side
// of it.
TEST(WallRanking, theFirstThreeShowMedalsAndTheRestTheirNumber)
{
    EXPECT_EQ(rankBadgeText(1), QStringLiteral("🥇"));
    EXPECT_EQ(rankBadgeText(2), QStringLiteral("🥈"));
    EXPECT_EQ(rankBadgeText(3), QStringLiteral("🥉"));
    EXPECT_EQ(rankBadgeText(4), QStringLiteral("#4"));
    EXPECT_EQ(rankBadgeText(12), QStringLiteral("#12"));
    EXPECT_TRUE(rankHasMedal(3));
    EXPECT_FALSE(rankHasMedal(4));
}

}  // namespace
}  // namespace vrex::testing
