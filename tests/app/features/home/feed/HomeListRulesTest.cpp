/*
 * Checks the plain rules behind the home lists: how wide the layout is, how many records to read,
 * which records stay and in what order, and which words are bold. No fixture, database or clock
 * takes part. Each rule is called directly with values built here, and the list rules receive the
 * current time as an argument. The cases sit on both sides of each limit, so a change from "at
 * most" to "less than" shows up as a failure.
 */
#include "features/home/domain/feed/AscentLists.h"
#include "features/home/domain/feed/Emphasis.h"
#include "features/home/domain/feed/HomeLayout.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace vrex {
namespace {

using namespace std::chrono_literals;

// A fixed moment in UTC, so ages down to a single millisecond come out the same on whatever day or
// in whatever time zone the tests run.
const QDateTime homeListsNow(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Every record belongs to climber "u1" on wall "w1" and has no dates unless given. Tests that need
// another climber or a hidden project change the record afterwards.
RouteStat homeListRecord(const QString& routeId, std::int64_t attempts, bool sent,
                         std::optional<QDateTime> sentAt = std::nullopt, std::optional<QDateTime> lastTryAt = std::nullopt)
{
    RouteStat record;
    record.uid = QStringLiteral("u1");
    record.routeId = routeId;
    record.wallId = QStringLiteral("w1");
    record.attempts = attempts;
    record.sent = sent;
    record.sentAt = sentAt;
    record.lastTryAt = lastTryAt;
    return record;
}

// Keeps the order of the records, so comparing the ids checks the sorting along with the
// selection.
QStringList routeIdsOf(const std::vector<RouteStat>& records)
{
    QStringList ids;
    for (const auto& record : records) ids << record.routeId;
    return ids;
}

TEST(HomeLayoutTest, columnsAndSidePaddingFollowTheWindowWidth)
{
    struct Case {
        double width;
        int columns;
        double side;
    };
    // A further column fits every 396 pixels: at 808, 1204 and 1600. The side stays 16 until the
    // content is 3000 wide, at 3032 - 2 * 16. Beyond that the columns stop at 7 and the surplus is
    // shared by both sides: (3200 - 3000) / 2 = 100 and (4000 - 3000) / 2 = 500.
    const Case cases[] = {
        {0, 1, 16},      {400, 1, 16},     {807, 1, 16},     {808, 2, 16},    {1203, 2, 16},
        {1204, 3, 16},   {1240, 3, 16},    {1599, 3, 16},    {1600, 4, 16},   {3032, 7, 16},
        {3200, 7, 100},  {4000, 7, 500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(homeColumns(c.width), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(homeSide(c.width), c.side) << c.width;
    }
}

TEST(LatestSendsLimitTest, readsHalfAsManyAgainWithinTheLimitAndOneHundred)
{
    // Half as many again, rounded up: 1 gives 1.5 and so 2, 5 gives 7.5 and so 8. From 67 on,
    // where 100.5 would be needed, the result stays at 100.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0}, {1, 2}, {5, 8}, {50, 75}, {66, 99}, {67, 100}, {80, 100}, {100, 100}, {101, 100}, {500, 100},
    };
    for (const auto& [limit, reads] : cases) EXPECT_EQ(latestSendsReadLimit(limit), reads) << limit;
}

TEST(RecentSendsTest, keepsDatedSendsOfARouteWithinTheWindowInTheirOrder)
{
    const auto ago = [](std::chrono::milliseconds by) { return homeListsNow.addMSecs(-by.count()); };
    const std::vector<RouteStat> records = {
        homeListRecord("future", 1, true, homeListsNow.addSecs(3600)),
        homeListRecord("fresh", 0, true, ago(1h)),
        homeListRecord("unsent", 2, false, ago(1h)),
        homeListRecord("", 0, true, ago(1h)),
        homeListRecord("undated", 0, true),
        homeListRecord("edge", 0, true, ago(14 * 24h)),
        homeListRecord("past", 0, true, ago(14 * 24h + 1ms)),
        homeListRecord("old", 0, true, ago(20 * 24h)),
    };
    // An age of exactly 14 days still counts and one millisecond more does not. A date in the
    // future is kept, while the unsent record, the one without a route and the undated one are
    // missing under either window.
    EXPECT_EQ(routeIdsOf(recentSends(records, homeListsNow, 14 * 24h)), (QStringList{"future", "fresh", "edge"}));
    EXPECT_EQ(routeIdsOf(recentSends(records, homeListsNow, 31 * 24h)),
              (QStringList{"future", "fresh", "edge", "past", "old"}));
}

TEST(RecentSendsTest, theLatestSendsLeaveOutBlockedClimbersAndPickTheirWindow)
{
    std::vector<RouteStat> records = {
        homeListRecord("mine", 0, true, homeListsNow.addDays(-1)),
        homeListRecord("blocked", 0, true, homeListsNow.addDays(-1)),
        homeListRecord("anonymous", 0, true, homeListsNow.addDays(-1)),
        homeListRecord("fortnight", 3, true, homeListsNow.addDays(-15)),
    };
    // Picked by position, so these lines must follow any reordering of the list above.
    records[1].uid = QStringLiteral("bad");
    records[2].uid.clear();
    const ContentShield shield({QStringLiteral("bad")}, {});
    // A record with no climber cannot match a blocked one and stays. The last argument chooses the
    // window: 15 days ago is too old with false and recent enough with true.
    EXPECT_EQ(routeIdsOf(latestSendsFrom(records, shield, homeListsNow, false)), (QStringList{"mine", "anonymous"}));
    EXPECT_EQ(routeIdsOf(latestSendsFrom(records, shield, homeListsNow, true)),
              (QStringList{"mine", "anonymous", "fortnight"}));
}

TEST(ProjectsOfTest, openProjectsTriedWithinSixtyDaysMostAttemptsFirst)
{
    std::vector<RouteStat> records = {
        homeListRecord("two", 2, false, std::nullopt, homeListsNow.addDays(-1)),
        homeListRecord("never tried", 0, false),
        homeListRecord("sent", 4, true, homeListsNow),
        homeListRecord("hidden", 9, false),
        homeListRecord("stale", 7, false, std::nullopt, homeListsNow.addDays(-60)),
        homeListRecord("nearly stale", 5, false, std::nullopt, homeListsNow.addDays(-60).addMSecs(1)),
        homeListRecord("undated", 3, false),
    };
    records[3].projectHidden = true;
    // Sorted by attempts: 5, 3, 2. Here the limit itself is outside, so exactly 60 days drops out
    // and one millisecond less stays. A project without a last try is kept, and "hidden" would
    // have led the list with its 9 attempts.
    EXPECT_EQ(routeIdsOf(projectsOf(records, homeListsNow)), (QStringList{"nearly stale", "undated", "two"}));
}

TEST(EmphasizeTest, boldsTheFirstOccurrenceOfEachPartThatOverlapsNoOther)
{
    struct Case {
        const char* name;
        QString text;
        QStringList parts;
        std::vector<TextRun> runs;
    };
    // Only the first occurrence of a part is looked at. "Anna" is first found inside "Annabel",
    // which is already bold, so it is dropped and the separate "Anna" later in the text stays
    // plain. The runs follow the text and not the order of the parts, and joined together they
    // give the whole text again.
    const Case cases[] = {
        {"climber and route", "Jana sent Crimp in 3 tries", {"Jana", "Crimp"},
         {{"Jana", true}, {" sent ", false}, {"Crimp", true}, {" in 3 tries", false}}},
        {"parts out of order", "Jana flashed Crimp!", {"Crimp", "Jana"},
         {{"Jana", true}, {" flashed ", false}, {"Crimp", true}, {"!", false}}},
        {"empty and missing parts", "Jana flashed Crimp!", {"", "Nobody", "Crimp"},
         {{"Jana flashed ", false}, {"Crimp", true}, {"!", false}}},
        {"route name inside the climber's", "Annabel flashed Anna!", {"Annabel", "Anna"},
         {{"Annabel", true}, {" flashed Anna!", false}}},
        {"same names", "Crimp flashed Crimp!", {"Crimp", "Crimp"}, {{"Crimp", true}, {" flashed Crimp!", false}}},
        {"at the end", "Sent by Jana", {"Jana"}, {{"Sent by ", false}, {"Jana", true}}},
        {"whole text", "Jana", {"Jana"}, {{"Jana", true}}},
        {"nothing", "", {"Jana"}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(emphasize(c.text, c.parts), c.runs) << c.name;
}

}  // namespace
}  // namespace vrex
