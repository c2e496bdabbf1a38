// The sends list without a screen: the shown records for each search, flash filter and sort over
// one table of sends, the attempts line, and a row's content from its record, route and wall.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/profile/sends/SentList.h"

#include <gtest/gtest.h>


#include <set>

namespace vrex::testing {
namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;
using profile::RouteListSort;
using profile::SentListChoice;

// Builds a record through RouteStat::fromMap, so the tests cover the same field parsing as a
// stored map. Every record is sent, by "u1" on wall "w1"; what differs is the id, name, grade,
// attempts and date.
RouteStat sentRecord(const QString& routeId, const QString& name, Value grade, int attempts, std::optional<int> dayOfMonth,
                     bool triesUnknown = false)
{
    ValueMap map{{"uid", "u1"}, {"routeId", routeId}, {"wallId", "w1"}, {"sent", true}, {"attempts", attempts},
                 {"routeName", name}, {"triesUnknown", triesUnknown}};
    // A null grade leaves the key out altogether, as for "f". That is a different input from "?"
    // and "P", which arrive as real strings.
    if (!grade.isNull()) map.insert(QStringLiteral("originalGrade"), grade);
    if (dayOfMonth) {
        // The time is always noon UTC, so the day alone decides the order: 4 gives 4 March 2026,
        // 12:00, which is newer than 3. Without a day the key is absent.
        map.insert(QStringLiteral("sentAt"),
                   Timestamp::fromDateTime(QDateTime(QDate(2026, 3, *dayOfMonth), QTime(12, 0), Qt::UTC)));
    }
    return RouteStat::fromMap(map);
}

// Newest first, as the provider gives them: dated by day, then the undated by name.
std::vector<RouteStat> sendsTable()
{
    // The order of these rows is part of the test, because the default choice must return them as
    // given. Days run 4, 3, 2, 1, then the undated "Dyno" and "Mantle". Only "a" and "d" have 0
    // attempts, which makes them the flashes; "c" with 1 attempt is not one.
    return {
        sentRecord("a", "Crimp", "6A", 0, 4),   //
        sentRecord("b", "Slab", "V4", 3, 3),    //
        sentRecord("c", "Roof", "?", 1, 2),     //
        sentRecord("d", "Arete", "P", 0, 1),    //
        sentRecord("e", "Dyno", "7A", 5, std::nullopt),
        sentRecord("f", "Mantle", Value(), 2, std::nullopt),
    };
}

// One choice and its expected ids, split so that a tie in the sort key doesn't tie the test to an
// accidental order.
struct ShownCase {
    const char* what;
    SentListChoice choice;
    // In this order first, then these in any order (equal keys keep no defined order).
    std::vector<QString> head;
    // With mostAttempts the head is e, b, f, c (5, 3, 2, 1) and the tail is {a, d}, both at 0.
    std::set<QString> tail;
};

TEST(SentListTest, theShownRecordsFollowTheSearchTheFlashFilterAndTheSort)
{
    // One index answers all the cases, so a search or sort that changed the stored order would
    // show up in a later case.
    const profile::SentListIndex index(sendsTable());
    // Grades of both scales are ranked together: 7A, then V4 (also found as 6B+), then 6A (also
    // found as V3). In the last case "a" matches Crimp only through its grade text "6a"; Slab
    // matches too but is no flash, and oldest first turns a, d into d, a.
    const std::vector<ShownCase> cases{
        {"newest keeps the given order", {}, {"a", "b", "c", "d", "e", "f"}, {}},
        {"oldest reverses it, undated first", {.sort = RouteListSort::oldest}, {"f", "e", "d", "c", "b", "a"}, {}},
        {"hardest: graded first, ungraded and projects last", {.sort = RouteListSort::hardest}, {"e", "b", "a"}, {"c", "d", "f"}},
        {"easiest: graded first, ungraded and projects last", {.sort = RouteListSort::easiest}, {"a", "b", "e"}, {"c", "d", "f"}},
        {"most attempted", {.sort = RouteListSort::mostAttempts}, {"e", "b", "f", "c"}, {"a", "d"}},
        {"flash only", {.flashOnly = true}, {"a", "d"}, {}},
        {"a V grade is found by its Font label", {.query = "6b+"}, {"b"}, {}},
        {"a Font grade is found by its V label", {.query = "v3"}, {"a"}, {}},
        {"the query is trimmed and any case", {.query = "  SLAB "}, {"b"}, {}},
        {"blanks only count as no query", {.query = "   "}, {"a", "b", "c", "d", "e", "f"}, {}},
        {"flash only and no match leave nothing", {.query = "zzz", .flashOnly = true}, {}, {}},
        {"search, filter and sort together", {.sort = RouteListSort::oldest, .query = "a", .flashOnly = true}, {"d", "a"}, {}},
    };
    for (const ShownCase& c : cases) {
        std::vector<QString> ids;
        for (const RouteStat& record : index.shownRecords(c.choice)) ids.push_back(record.routeId);
        // This must stop the test on a mismatch, since the iterator arithmetic below would run
        // past the end if fewer ids than the head came back.
        ASSERT_EQ(ids.size(), c.head.size() + c.tail.size()) << c.what;
        EXPECT_EQ(std::vector<QString>(ids.begin(), ids.begin() + static_cast<long>(c.head.size())), c.head) << c.what;
        // A repeated id would collapse in the set and so fail here, because the total count has
        // already been checked.
        EXPECT_EQ(std::set<QString>(ids.begin() + static_cast<long>(c.head.size()), ids.end()), c.tail) << c.what;
    }
}

TEST(SentListTest, theGradeIsTheClimbersOwnElseTheCopiedOneAndTheSearchTextCarriesBothScales)
{
    RouteStat own = RouteStat::fromMap({{"userGrade", "7A"}, {"originalGrade", "6C"}, {"routeName", "Hrana"}});
    // A grade of blanks counts as not given, so the copied grade is used.
    RouteStat copied = RouteStat::fromMap({{"userGrade", "  "}, {"originalGrade", "6C"}});
    RouteStat none = RouteStat::fromMap({{"routeName", "Nic"}});
    EXPECT_EQ(profile::sendGrade(own), "7A");
    EXPECT_EQ(profile::sendGrade(copied), "6C");
    EXPECT_FALSE(profile::sendGrade(none).has_value());
    // The name is lower-cased and followed by a space even when no grade comes after it.
    EXPECT_EQ(profile::SentListIndex::searchTextOf(none), "nic ");
    EXPECT_TRUE(profile::SentListIndex::searchTextOf(own).startsWith("hrana 7a ")) << profile::SentListIndex::searchTextOf(own).toStdString();
    // Neither "hrana" nor "7a" contains a "v", so a match can only come from the added V label.
    EXPECT_TRUE(profile::SentListIndex::searchTextOf(own).contains(" v")) << "the V label is searched too";
}

TEST(SentListTest, theAttemptsLineNamesAFlashBeforeUnknownTries)
{
    const auto l = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    // Zero attempts wins over the unknown flag, and the flag wins over the number: 3 with the flag
    // set shows no 3. The counts 1 and 4 cover the singular and the plural.
    const std::vector<std::tuple<int, bool, QString>> cases{
        {0, true, "I flashed it!"},
        {0, false, "I flashed it!"},
        {3, true, "Sent · tries unknown"},
        {1, false, "1 attempt"},
        {4, false, "4 attempts"},
    };
    for (const auto& [attempts, unknown, text] : cases) {
        const RouteStat record = RouteStat::fromMap({{"attempts", attempts}, {"triesUnknown", unknown}});
        EXPECT_EQ(profile::sendAttemptsLabel(*l, record), text) << attempts << " " << unknown;
    }
}

TEST(SentListTest, aRowTakesTheLiveRouteAndWallAndFallsBackToTheRecord)
{
    const profile::SentRowTexts texts{.routeFallback = "Route", .unknownWall = "Unknown wall"};
    const RouteStat record = sentRecord("r1", "Old name", "6A", 0, 4);

    // Nothing loaded yet: the record's own values.
    profile::SentRowFacts facts = profile::sentRowFacts(record, std::nullopt, std::nullopt, texts);
    // The ids "r1" and "w1" are enough to open the row; neither document has to be loaded.
    EXPECT_TRUE(facts.openable);
    EXPECT_EQ(facts.name, "Old name");
    EXPECT_EQ(facts.grade, "6A");
    EXPECT_EQ(facts.wallName, "Unknown wall");
    EXPECT_TRUE(facts.flash);
    EXPECT_TRUE(facts.sentAt.has_value());

    // Each field carries something to skip: a blank photo before the real one, a single photo that
    // must lose to the list, a blank tag, a point of another photo and a point that is no map.
    const ValueMap route{{"name", "New name"}, {"grade", "6B"}, {"creatorId", "maker"},
                         {"imageUrls", ValueList{"  ", "https://img/1.jpg"}}, {"imageUrl", "https://img/0.jpg"},
                         {"tags", ValueList{"crimps", " ", "slab"}},
                         {"points", ValueList{ValueMap{{"x", 0.5}, {"y", 0.5}}, ValueMap{{"x", 0.2}, {"y", 0.2}, {"photoIndex", 1}}, "junk"}}};
    facts = profile::sentRowFacts(record, route, ValueMap{{"name", "Boulder Bar"}}, texts);
    EXPECT_EQ(facts.name, "New name");
    EXPECT_EQ(facts.grade, "6B");
    EXPECT_EQ(facts.photoUrl, "https://img/1.jpg") << "the first non-blank photo";
    EXPECT_EQ(facts.tags, (QStringList{"crimps", "slab"}));
    // "junk" is dropped, and of the two maps one names photo 1 while the other names none, so one
    // of the three entries remains.
    EXPECT_EQ(facts.points.size(), 1) << "only the first photo's holds";
    EXPECT_EQ(facts.creatorId, "maker");
    EXPECT_EQ(facts.wallName, "Boulder Bar");

    // Blank or wrongly typed fields fall back; the single photo field stands in for the list.
    const ValueMap odd{{"name", "   "}, {"grade", 7}, {"imageUrls", "not a list"}, {"imageUrl", "https://img/0.jpg"}, {"tags", 3}};
    facts = profile::sentRowFacts(record, odd, ValueMap{{"name", 12}}, texts);
    EXPECT_EQ(facts.name, "Old name");
    EXPECT_EQ(facts.grade, "6A");
    EXPECT_EQ(facts.photoUrl, "https://img/0.jpg");
    EXPECT_TRUE(facts.tags.isEmpty());
    EXPECT_EQ(facts.wallName, "Unknown wall");

    // No wall or no route: the record alone, never opened, even with documents at hand.
    const RouteStat orphan = RouteStat::fromMap({{"routeId", "r1"}, {"wallId", "  "}, {"attempts", 2}});
    // The same full documents as above are passed in, so any of their values in the result would
    // mean they were used for a record without a wall.
    facts = profile::sentRowFacts(orphan, route, ValueMap{{"name", "Boulder Bar"}}, texts);
    EXPECT_FALSE(facts.openable);
    EXPECT_EQ(facts.name, "Route");
    EXPECT_EQ(facts.grade, "?");
    EXPECT_EQ(facts.wallName, "Unknown wall");
    EXPECT_FALSE(facts.photoUrl.has_value());
    EXPECT_TRUE(facts.tags.isEmpty());
}

TEST(SentListTest, onlyIdsOfOneSafeSegmentOpenARoute)
{
    // Both ids become segments of a path. A slash would point to another document, as
    // "w1/routes/r9" does, and Firestore reserves ".." and names of the form "__x__". Blanks count
    // as empty, while hyphens are fine.
    const std::vector<std::tuple<QString, QString, bool>> cases{
        {"w1", "r1", true},   {"sk-crag", "sk-p1", true}, {"", "r1", false},        {"w1", "  ", false},
        {"w1", "r1/x", false}, {"..", "r1", false},        {"w1", "__x__", false}, {"w1/routes/r9", "r1", false},
    };
    for (const auto& [wallId, routeId, openable] : cases) {
        // The wall id comes first; both are strings, so the compiler won't notice a swap.
        EXPECT_EQ(profile::isOpenableSend(wallId, routeId), openable) << wallId.toStdString() << " " << routeId.toStdString();
    }
}

}  // namespace
}  // namespace vrex::testing
