/*
 * Checks how a stored leaderboard document becomes a Leaderboard, and how places are worked out
 * within one category. Reading is tolerant: entries without a usable uid are dropped, and odd
 * values in the other fields fall back to defaults instead of failing the board. Category places
 * come from the stored category rank when it is there, and otherwise from the order and ties of
 * the overall ranks. The fixture sets the global strings to a known language, because the fallback
 * name of an entrant is a localised label.
 */
#include "features/competitions/domain/Leaderboard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

class LeaderboardTest : public ::testing::Test {
protected:
    // The strings are global to the process, so SetUp fixes English for the expected "Climber"
    // label and TearDown switches to Slovak for whatever runs next, even after a test that changed
    // the language itself.
    void SetUp() override { AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en")); }
    void TearDown() override { AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk")); }
};

// A stored entry of the given user with overall and category places.
ValueMap boardEntry(const char* uid, std::int64_t rank, Value category = {}, Value categoryRank = {})
{
    // A null category or category rank leaves its key out of the map, so the cases can tell a
    // missing field from a stored one.
    ValueMap entry{{"u", uid}, {"n", QString::fromUtf8(uid).toUpper()}, {"r", rank}};
    if (!category.isNull()) entry.insert("c", category);
    if (!categoryRank.isNull()) entry.insert("rc", categoryRank);
    return entry;
}

QStringList uidsOf(const std::vector<RankedItem<LeaderboardEntry>>& ranked)
{
    QStringList uids;
    for (const auto& row : ranked) uids.push_back(row.item.uid);
    return uids;
}

std::vector<int> ranksOf(const std::vector<RankedItem<LeaderboardEntry>>& ranked)
{
    std::vector<int> ranks;
    for (const auto& row : ranked) ranks.push_back(row.rank);
    return ranks;
}

TEST_F(LeaderboardTest, CategoryCodesParseExactly)
{
    EXPECT_EQ(parseCompCategory(Value("m")), CompCategory::Men);
    EXPECT_EQ(parseCompCategory(Value("f")), CompCategory::Women);
    // Codes are matched exactly: a capital, a padded code, a number, a null and a boolean all read
    // as no category.
    for (const Value& other : {Value("M"), Value("x"), Value(" m"), Value(1), Value(), Value(true)}) {
        EXPECT_FALSE(parseCompCategory(other).has_value()) << typeName(other).toStdString();
    }
    // Writing a category's code and parsing it again must give the same category, so a category
    // added to the list needs both directions.
    for (const CompCategory category : kCompCategories) {
        EXPECT_EQ(parseCompCategory(Value(compCategoryCode(category))), category);
    }
}

TEST_F(LeaderboardTest, ReadsEveryFieldAndFlagsOnlyFromTrueBooleans)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'780'000'000'000);
    // Four stored items lead to two entries: the plain text and the map without a uid are skipped.
    // Numbers are read leniently, "7" as 7 and 9.0 as 9, while flags need a real boolean, so
    // "true" and 1 both count as false.
    const ValueMap data{
        {"entries",
         ValueList{ValueMap{{"u", "eva"}, {"n", " Eva "}, {"p", "https://example.invalid/e.jpg"}, {"r", 1},
                            {"tops", 3}, {"zones", 4}, {"attemptsToTop", "7"}, {"attemptsToZone", 9.0},
                            {"f", true}, {"c", "f"}, {"rc", 1}},
                   Value("not a map"), ValueMap{{"n", "No uid"}, {"r", 2}},
                   ValueMap{{"u", "tom"}, {"n", "   "}, {"f", "true"}, {"c", "x"}}}},
        {"hidden", true},
        {"final", "true"},
        {"unpublished", 1},
        {"updatedAt", firestore::Timestamp::fromDateTime(at)}};
    const Leaderboard board = Leaderboard::fromMap(data);
    ASSERT_EQ(board.entries.size(), 2u);
    const LeaderboardEntry& eva = board.entries[0];
    // Compares the whole entry at once, with the name trimmed and the counts in the order tops,
    // zones, attempts to top, attempts to zone.
    EXPECT_EQ(eva, (LeaderboardEntry{"eva", "Eva", QString("https://example.invalid/e.jpg"), 1, 3, 4, 7, 9, true,
                                     CompCategory::Women, 1}));
    const LeaderboardEntry& tom = board.entries[1];
    EXPECT_EQ(tom.name, "Climber");
    // A missing rank reads as 0, below any real place, and does not cause the entry to be dropped.
    EXPECT_EQ(tom.rank, 0);
    EXPECT_FALSE(tom.finished);
    EXPECT_FALSE(tom.category.has_value());
    EXPECT_FALSE(tom.categoryRank.has_value());
    EXPECT_TRUE(board.hidden);
    EXPECT_FALSE(board.isFinal);
    EXPECT_FALSE(board.unpublished);
    EXPECT_EQ(board.updatedAt, at);
    // One entry with a known category is enough; Tom's unknown code does not count.
    EXPECT_TRUE(board.hasCategories());
    EXPECT_EQ(board.entryFor("tom")->uid, "tom");
    EXPECT_FALSE(board.entryFor("nobody").has_value());
}

TEST_F(LeaderboardTest, EntriesWithoutAUidShowNoRowsAndAMissingNameIsTheLocalLabel)
{
    // A missing uid and an empty one are treated alike, so neither item becomes a row.
    const Leaderboard board = Leaderboard::fromMap(
        ValueMap{{"entries", ValueList{ValueMap{{"n", "Eva"}, {"r", 1}}, ValueMap{{"u", ""}, {"r", 2}}}}});
    EXPECT_TRUE(board.entries.empty());
    EXPECT_FALSE(board.hasCategories());

    // Changes the language before parsing, because the fallback name is taken from the current
    // strings at that time. The second check proves that the label is not a fixed English word.
    AppStrings::update(l10n::Locale(u"fr"), l10n::Locale(u"fr"));
    const LeaderboardEntry entry = LeaderboardEntry::fromMap(ValueMap{{"u", "eva"}});
    EXPECT_EQ(entry.name, AppStrings::current()->roleClimber());
    EXPECT_NE(entry.name, "Climber");

    const Leaderboard empty = Leaderboard::fromMap(ValueMap{{"entries", "nope"}});
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_FALSE(empty.updatedAt.has_value());
}

TEST_F(LeaderboardTest, PlacesWithinACategory)
{
    struct Case {
        const char* what;
        ValueList entries;
        CompCategory category;
        QStringList uids;
        std::vector<int> ranks;
    };
    // With stored category places, men at 1, 1 and 3 keep them. Without them, places are counted
    // again inside the category: men at overall 2 and 5 become 1 and 2, while women at overall 2,
    // 2 and 4 share first place and the next one is third.
    const Case cases[] = {
        {"no entries", {}, CompCategory::Men, {}, {}},
        {"a category nobody has", {boardEntry("a", 1, "f", 1)}, CompCategory::Men, {}, {}},
        {"shared category places kept",
         {boardEntry("a", 1, "m", 1), boardEntry("w", 2, "f", 1), boardEntry("b", 2, "m", 1), boardEntry("c", 4, "m", 3)},
         CompCategory::Men, {"a", "b", "c"}, {1, 1, 3}},
        {"overall places where the category place is missing",
         {boardEntry("w", 1, "f"), boardEntry("a", 2, "m"), boardEntry("x", 3), boardEntry("b", 5, "m")},
         CompCategory::Men, {"a", "b"}, {1, 2}},
        {"equal overall places tie without category places",
         {boardEntry("a", 2, "f"), boardEntry("b", 2, "f"), boardEntry("c", 4, "f")},
         CompCategory::Women, {"a", "b", "c"}, {1, 1, 3}},
    };
    for (const Case& c : cases) {
        const auto ranked = Leaderboard::fromMap(ValueMap{{"entries", c.entries}}).inCategory(c.category);
        EXPECT_EQ(uidsOf(ranked), c.uids) << c.what;
        EXPECT_EQ(ranksOf(ranked), c.ranks) << c.what;
    }
}

TEST_F(LeaderboardTest, RankedInWorksOnAnyList)
{
    struct Climber {
        QString name;
        std::optional<CompCategory> category;
        int score;
    };
    // "b" ties on score but has no category, so it must neither appear nor take up a place between
    // "a" and "c". The list is given best first, since rankedIn is told just which neighbours are
    // equal, not which is better.
    const std::vector<Climber> climbers{{"a", CompCategory::Women, 9}, {"b", std::nullopt, 9},
                                        {"c", CompCategory::Women, 9}, {"d", CompCategory::Women, 7}};
    const auto ranked = rankedIn(
        climbers, CompCategory::Women, [](const Climber& c) { return c.category; },
        [](const Climber& a, const Climber& b) { return a.score == b.score; });
    ASSERT_EQ(ranked.size(), 3u);
    EXPECT_EQ(ranked[0].item.name, "a");
    EXPECT_EQ(ranked[1].item.name, "c");
    EXPECT_EQ(ranked[1].rank, 1);
    // Two climbers share first place, so the next place is 3, the position in the filtered list,
    // and not 2.
    EXPECT_EQ(ranked[2].rank, 3);
}

}  // namespace
}  // namespace vrex
