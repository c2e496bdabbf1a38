// The device backups the rescue looks for: which ones a uid still has to deliver, in the store's
// order, and which go without a write (stale, unreadable, without any time).
#include "features/competitions/data/ScorecardBackups.h"

#include "platform/clock/Clock.h"
#include "tests/app/features/competitions/OneTopScorecard.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Backups in a real preferences file in a temporary folder, with ages measured on a manual clock.
// Tests store backups first and then ask for the pending ones, which also deletes what is stale or
// unreadable.
class ScorecardBackupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        store = preferences::PreferencesStore::open(folder.filePath(QStringLiteral("preferences.json")));
    }
    // Runs before the members are destroyed, so work still queued finds the store and its folder
    // in place.
    void TearDown() override { drainEventsAndWorkers(); }

    // A backup of one result made `hoursAgo` hours before now.
    void backup(const QString& competition, const QString& uid, double hoursAgo)
    {
        // The hours are multiplied out as a double and cast last, so part of an hour counts too:
        // 0.5 gives 1,800,000 ms.
        const Scorecard card = oneTopScorecard(
            competition, uid, clock.now().addMSecs(static_cast<qint64>(-hoursAgo * 3600 * 1000)));
        awaitTask(store->setString(scorecardBackupKey(competition, uid), encodeScorecardBackup(card, {"b1"})));
    }
    bool has(const QString& competition, const QString& uid) const
    {
        return store->containsKey(scorecardBackupKey(competition, uid));
    }

    clock::ManualClock clock;
    // Declared after clock because it is built from it; it is also destroyed first.
    clock::ScopedClock scopedClock{clock};
    vrex::testing::TemporaryDir folder;
    std::shared_ptr<preferences::PreferencesStore> store;
};

TEST_F(ScorecardBackupsTest, aBackupReadsBackWithItsUnsentIdsAndIgnoresWhatIsNotText)
{
    backup("c1", "u1", 1);
    const std::optional<ScorecardBackup> read = readScorecardBackup(*store, scorecardBackupKey("c1", "u1"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->unsent, QStringList{"b1"});
    EXPECT_TRUE(read->scorecard.results.contains("b1"));

    // Written as raw JSON because the encoder takes a list of ids and could not produce the 7 and
    // the null. Both are skipped, and the text ids around them keep their order.
    awaitTask(store->setString(scorecardBackupKey("c2", "u1"),
                               R"({"competitionId":"c2","uid":"u1","results":{},"unsent":["b2",7,null,"b3"]})"));
    const std::optional<ScorecardBackup> mixed = readScorecardBackup(*store, scorecardBackupKey("c2", "u1"));
    ASSERT_TRUE(mixed.has_value());
    EXPECT_EQ(mixed->unsent, (QStringList{"b2", "b3"}));
}

// One stored text and whether the reader accepts it. Accepted or not, it ends the same way: not
// pending, and removed from the store.
struct UnreadableBackup {
    const char* name;
    const char* json;
    // Read as a backup, but without any time it counts as stale.
    bool readable = false;
};

class UnreadableScorecardBackup : public ScorecardBackupsTest, public ::testing::WithParamInterface<UnreadableBackup> {};

TEST_P(UnreadableScorecardBackup, isDroppedByTheRescue)
{
    awaitTask(store->setString(scorecardBackupKey("c1", "u1"), QString::fromUtf8(GetParam().json)));
    // Has to come before the pending call, which removes the entry.
    EXPECT_EQ(readScorecardBackup(*store, scorecardBackupKey("c1", "u1")).has_value(), GetParam().readable);
    EXPECT_TRUE(pendingScorecardBackups(*store, "u1").isEmpty());
    EXPECT_FALSE(has("c1", "u1"));
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableScorecardBackup,
                         ::testing::Values(UnreadableBackup{"notJson", "{not json"},
                                           UnreadableBackup{"anArray", "[1,2]"},
                                           UnreadableBackup{"noCompetition", R"({"uid":"u1","results":{}})"},
                                           UnreadableBackup{"noUid", R"({"competitionId":"c1","results":{}})"},
                                           UnreadableBackup{"noTimeAtAll",
                                                            R"({"competitionId":"c1","uid":"u1","results":{}})", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScorecardBackupsTest, aBackupOlderThan72HoursGoesWithoutAWriteAYoungerOneStays)
{
    // An hour to each side of the 72 hour limit: 73 is deleted by the listing call itself, 71 is
    // listed and kept.
    backup("old", "u1", 73);
    backup("young", "u1", 71);
    EXPECT_EQ(pendingScorecardBackups(*store, "u1"), QStringList{"young"});
    EXPECT_FALSE(has("old", "u1"));
    EXPECT_TRUE(has("young", "u1"));
}

TEST_F(ScorecardBackupsTest, anotherUsersBackupIsNeitherListedNorDeleted)
{
    backup("c1", "u2", 1);
    // Stale at 100 hours, yet it stays: age matters only for backups of the uid asked for.
    backup("c2", "u2", 100);
    // This uid ends in "u1", so a match on the end of the key alone would wrongly take it.
    backup("c3", "xu1", 1);
    EXPECT_TRUE(pendingScorecardBackups(*store, "u1").isEmpty());
    EXPECT_TRUE(has("c1", "u2"));
    EXPECT_TRUE(has("c2", "u2"));
    EXPECT_TRUE(has("c3", "xu1"));
}

TEST_F(ScorecardBackupsTest, backupsAreListedInTheStoresKeyOrder)
{
    // Stored in an order that is not alphabetical, so a sorted listing would fail.
    for (const QString competition : {"f", "b", "e", "a", "d", "c"}) backup(competition, "u1", 2);
    EXPECT_EQ(pendingScorecardBackups(*store, "u1"), (QStringList{"f", "b", "e", "a", "d", "c"}));
}

}  // namespace
}  // namespace vrex::testing
