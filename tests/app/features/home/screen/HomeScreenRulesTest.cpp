/*
 * Checks the rules behind the home screen as plain functions, with no window or server: the
 * greeting name, the number summaries, the bell text, the first steps and the pinned walls. Most
 * tests walk a table of named cases and print the case when it fails, so a new rule usually needs
 * just another row. The two helpers at the top build users and records, and times are fixed or
 * counted back from a fixed moment, so results don't depend on the day of the run.
 */
#include "features/home/domain/screen/HomePinnedWalls.h"
#include "features/home/domain/screen/HomeScreenRules.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

AppUser homeRulesUser(const QString& uid, const QString& name)
{
    AppUser user;
    user.uid = uid;
    user.displayName = name;
    return user;
}

// The defaults describe a record without a send time whose tries are known. The attempts are those
// before the send, so a sent record with 0 attempts is a flash.
RouteStat homeRulesRecord(std::int64_t attempts, bool sent, std::optional<QDateTime> sentAt = std::nullopt, bool triesUnknown = false)
{
    RouteStat record;
    record.attempts = attempts;
    record.sent = sent;
    record.sentAt = sentAt;
    record.triesUnknown = triesUnknown;
    return record;
}

// The stored record is asked first, then the session's user, then the fallback. A name of blanks
// counts as no name and falls through, and leading spaces are skipped before the first word is
// cut, so "  Jana  Nová" gives "Jana".
TEST(HomeScreenRulesTest, theGreetingUsesTheFirstWordOfTheStoredNameElseTheSignedInUserElseClimber)
{
    const struct {
        const char* name;
        std::optional<AppUser> user;
        std::optional<AppUser> stored;
        QString expected;
    } cases[] = {
        {"several words", homeRulesUser("u1", "Ada"), homeRulesUser("u1", "Ada Maria Lovelace"), "Ada"},
        {"stored wins over the session", homeRulesUser("u1", "Session Name"), homeRulesUser("u1", "Stored"), "Stored"},
        {"spaces before the name", homeRulesUser("u1", "Ada"), homeRulesUser("u1", "  Jana  Nová"), "Jana"},
        {"no stored record", homeRulesUser("u1", "Peter Pan"), std::nullopt, "Peter"},
        {"a blank stored name", homeRulesUser("u1", "Peter Pan"), homeRulesUser("u1", "   "), "Peter"},
        {"signed in without any name", homeRulesUser("u1", ""), std::nullopt, "Climber"},
        {"signed out", std::nullopt, std::nullopt, "Climber"},
    };
    for (const auto& c : cases) EXPECT_EQ(homeGreetingName(c.user, c.stored, QStringLiteral("Climber")), c.expected) << c.name;
}

// Sends and flashes come from the send list, tries from the record list. Flash, third and project
// give 2 sends, 0 + 2 + 5 = 7 tries and 1 flash.
TEST(HomeScreenRulesTest, compactNumbersCountSendsRealAttemptsAndFlashes)
{
    const QDateTime at(QDate(2026, 3, 14), QTime(12, 0));
    const RouteStat flash = homeRulesRecord(0, true, at);
    const RouteStat third = homeRulesRecord(2, true, at);
    const RouteStat project = homeRulesRecord(5, false);
    // Its 7 tries are marked unknown, so they stay out of the sum; with third beside it the tries
    // are 2, not 9.
    const RouteStat imported = homeRulesRecord(7, true, at, true);
    const RouteStat importedFlash = homeRulesRecord(0, true, at, true);
    const struct {
        const char* name;
        std::optional<std::vector<RouteStat>> records;
        std::vector<RouteStat> sends;
        // No value means there is nothing to show, either because the records haven't loaded or
        // because both lists are empty. A lone project still gives a value, with 0 sends.
        std::optional<HomeCompactNumbers> expected;
    } cases[] = {
        {"records not loaded", std::nullopt, {flash}, std::nullopt},
        {"no records at all", std::vector<RouteStat>{}, {}, std::nullopt},
        {"sends, tries and flashes", std::vector<RouteStat>{flash, third, project}, {flash, third}, HomeCompactNumbers{2, 7, 1}},
        {"imported tries do not count, an imported 0 is a flash", std::vector<RouteStat>{imported, importedFlash, third},
         {imported, importedFlash, third}, HomeCompactNumbers{3, 2, 1}},
        {"only a project", std::vector<RouteStat>{project}, {}, HomeCompactNumbers{0, 5, 0}},
        {"sends while the record list is still empty", std::vector<RouteStat>{}, {flash}, HomeCompactNumbers{1, 0, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(homeCompactNumbers(c.records, c.sends), c.expected) << c.name;
}

// The window is open at its old end: a send exactly homeWeekSeconds old is out, one second younger
// is in. Without a send in the window there is no value at all, rather than zeros.
TEST(HomeScreenRulesTest, theWeekLineCountsSendsOfTheLastSevenDaysOnly)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
    // Returns an optional so that the result fits the helper's send time directly.
    const auto ago = [now](qint64 seconds) { return std::optional<QDateTime>(now.addSecs(-seconds)); };
    const struct {
        const char* name;
        std::vector<RouteStat> sends;
        std::optional<HomeWeekNumbers> expected;
    } cases[] = {
        {"none", {}, std::nullopt},
        {"exactly seven days old is out", {homeRulesRecord(1, true, ago(homeWeekSeconds))}, std::nullopt},
        {"a second inside is in", {homeRulesRecord(1, true, ago(homeWeekSeconds - 1))}, HomeWeekNumbers{1, 0}},
        {"no send time never counts", {homeRulesRecord(0, true, std::nullopt)}, std::nullopt},
        {"flashes among them", {homeRulesRecord(0, true, ago(60)), homeRulesRecord(3, true, ago(3600)), homeRulesRecord(0, true, ago(86400 * 8))},
         HomeWeekNumbers{2, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(homeWeekNumbers(c.sends, now), c.expected) << c.name;
}

// Zero and negative counts give an empty text, and the cap starts at 100, so 99 is still written
// out.
TEST(HomeScreenRulesTest, theBellBadgeShowsUnreadUpToNinetyNine)
{
    const struct {
        int unread;
        const char* text;
    } cases[] = {{0, ""}, {1, "1"}, {5, "5"}, {99, "99"}, {100, "99+"}, {250, "99+"}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(homeBellBadgeText(c.unread), QString::fromLatin1(c.text)) << c.unread;

    // Items start unread; marking two of the seven as read leaves 5.
    std::vector<AppNotificationItem> items(7);
    items[1].read = true;
    items[4].read = true;
    EXPECT_EQ(homeUnreadCount(items), 5);
}

// The three flags stand for a pinned wall, a logged record, and a route or a tried generator. The
// last two share one step, so 4 routes together with the generator still count once and the total
// stays at 3.
TEST(HomeScreenRulesTest, theFirstStepsFollowPinsRecordsRoutesAndTheGeneratorWhileNoRouteExists)
{
    using Done = std::array<bool, homeStartStepCount>;
    const struct {
        const char* name;
        HomeStartSources sources;
        Done done;
        int count;
    } cases[] = {
        {"a new user", {}, {false, false, false}, 0},
        {"after pinning", {.hasPinnedWall = true}, {true, false, false}, 1},
        {"a try logged", {.hasPinnedWall = true, .hasAscentRecord = true}, {true, true, false}, 2},
        {"the generator tried, no route", {.generatorTried = true}, {false, false, true}, 1},
        {"a route of their own", {.routeCount = 1}, {false, false, true}, 1},
        {"a route and the generator", {.hasPinnedWall = true, .hasAscentRecord = true, .routeCount = 4, .generatorTried = true},
         {true, true, true}, 3},
    };
    for (const auto& c : cases) {
        const Done done = homeStartStepsDone(c.sources);
        EXPECT_EQ(done, c.done) << c.name;
        EXPECT_EQ(homeStartDoneCount(done), c.count) << c.name;
    }
    // The key ends in the user's id, so hiding the steps for one user leaves another's setting
    // alone.
    EXPECT_EQ(homeStartHiddenKey(QStringLiteral("u7")), QStringLiteral("home_start_hidden_u7"));
}

// The result keeps one entry per document, in the documents' order, even when the wall isn't among
// the known ones or the document has no wall id.
TEST(HomeScreenRulesTest, pinnedWallsTakeTheWallsPictureWhenKnownElseTheStoredOne)
{
    WallEntity known;
    known.id = QStringLiteral("w1");
    known.name = QStringLiteral("Boulder Bar");
    known.photoUrls = {QStringLiteral("https://photos.example/w1.jpg")};
    // Known, but with neither name nor picture, so the fallback name is used and the picture stays
    // empty.
    WallEntity bare;
    bare.id = QStringLiteral("w2");
    const std::vector<firestore::ValueMap> docs{
        {{"wallId", "w1"}, {"wallName", "Boulder Bar"}, {"wallImageUrl", "https://old.example/a.jpg"}},
        {{"wallId", "w2"}},
        {{"wallId", "gone"}, {"wallName", "Shit wall"}, {"wallImageUrl", "https://old.example/gone.jpg"}},
        {{"wallName", 42}},
    };
    // The text function stands in for the name filter; the third entry shows that a stored name
    // passes through it.
    const auto pinned = homePinnedWalls(docs, {known, bare}, [](const QString& text) { return QString(text).replace("Shit", "S***"); },
                                        QStringLiteral("Wall"));
    // Stops the test here on a wrong size, as the lines below index up to 3.
    ASSERT_EQ(pinned.size(), 4u);
    EXPECT_EQ(pinned[0].name, QStringLiteral("Boulder Bar"));
    ASSERT_TRUE(pinned[0].wall.has_value());
    EXPECT_EQ(pinned[0].pictureUrl, QStringLiteral("https://photos.example/w1.jpg"));
    EXPECT_EQ(pinned[1].name, QStringLiteral("Wall"));
    EXPECT_TRUE(pinned[1].wall.has_value());
    EXPECT_TRUE(pinned[1].pictureUrl.isEmpty());
    EXPECT_FALSE(pinned[2].wall.has_value());
    EXPECT_EQ(pinned[2].name, QStringLiteral("S*** wall"));
    EXPECT_EQ(pinned[2].pictureUrl, QStringLiteral("https://old.example/gone.jpg"));
    EXPECT_TRUE(pinned[3].wallId.isEmpty());
    // A stored name that is a number is turned into text instead of being dropped for the
    // fallback.
    EXPECT_EQ(pinned[3].name, QStringLiteral("42"));
}

}  // namespace
}  // namespace vrex::testing
