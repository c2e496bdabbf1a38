// The scorecard rescue in a session container: the signed-in climber's backups are written
// through the sync engine without a screen, four at a time, each for at most 120 s, stale ones
// dropped; a screen on the same scorecard shares its engine.
#include "core/account/AccountProviders.h"
#include "core/competitions/ScorecardRescue.h"
#include "core/utils/ServerClock.h"
#include "features/competitions/data/ScorecardBackups.h"
#include "features/competitions/data/ScorecardSessionOverrides.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/providers/ScorecardSyncProvider.h"
#include "platform/preferences/PreferencesProvider.h"
#include "tests/app/features/competitions/OneTopScorecard.h"
#include "tests/app/features/competitions/ScriptedScorecardRepository.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using std::chrono::milliseconds;
using Answer = ScriptedScorecardRepository::Answer;

// The rescue runs in a real provider container against a scripted repository and a manual clock. A
// test stores its backups, opens the session, which starts the rescue, and then moves the clock;
// what the repository was asked and which backups remain show the outcome.
class ScorecardRescueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Both times are the same, so server time has no offset from the manual clock and the ages
        // below stay exact.
        ServerClock::observe(clock.now(), clock.now());
        store = preferences::PreferencesStore::open(folder.filePath(QStringLiteral("preferences.json")));
        repository->answerAtOnce = true;
    }
    void TearDown() override
    {
        // The order matters: listeners go first, then the container with its engines. A disposed
        // engine may still write once, so held answers are ended and the queues drained only after
        // that.
        subscriptions.clear();
        // Null when a test never opened a session.
        if (container) container->dispose();
        container.reset();
        repository->endHeld();
        drainEventsAndWorkers();
    }

    // A backup of `uid` in the competition with one result made `hoursAgo` hours before now.
    void backup(const QString& competition, double hoursAgo, const QString& uid = QStringLiteral("u1"))
    {
        const Scorecard card = oneTopScorecard(
            competition, uid, clock.now().addMSecs(static_cast<qint64>(-hoursAgo * 3600 * 1000)));
        awaitTask(store->setString(scorecardBackupKey(competition, uid), encodeScorecardBackup(card, {"b1"})));
    }
    bool hasBackup(const QString& competition, const QString& uid = QStringLiteral("u1")) const
    {
        return store->containsKey(scorecardBackupKey(competition, uid));
    }

    // A session container signed in as `uid`, the shell watching the rescue.
    void openSession(const QString& uid = QStringLiteral("u1"))
    {
        std::vector<providers::Override> overrides = scorecardSessionOverrides();
        AppUser user;
        user.uid = uid;
        // The user is captured by value because the override outlives this function.
        overrides.push_back(authStateProvider.overrideWith(
            [user](providers::Ref&) { return Stream<std::optional<AppUser>>::value(std::optional<AppUser>(user)); }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        overrides.push_back(
            competitionRepositoryProvider.overrideWithValue(std::shared_ptr<CompetitionRepository>(repository)));
        overrides.push_back(climberNameProvider.overrideWithValue(std::optional<QString>(QStringLiteral("Eva"))));
        container = providers::ProviderContainer::create(std::move(overrides));
        // Sign-in is listened to and drained first, so the uid is known by the time the rescue is
        // built.
        subscriptions.push_back(container->listen(authStateProvider, [](const auto&, const auto&) {}));
        drainEvents();
        // Listening is what starts the rescue, so backups have to be in the store before
        // openSession is called.
        subscriptions.push_back(container->listen(scorecardRescueProvider, [](const auto&, const auto&) {}));
        drainEvents();
    }
    bool engineAlive(const QString& competition, const QString& uid = QStringLiteral("u1")) const
    {
        // Asks without building anything; a read would have to create the engine to return its
        // state.
        return container->exists(scorecardSyncProvider(ClimberAttemptsArgs{competition, uid}));
    }
    void advance(milliseconds by)
    {
        clock.advance(by);
        drainEvents();
        // The second pass handles what the first one queued.
        drainEvents();
    }

    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    vrex::testing::TemporaryDir folder;
    std::shared_ptr<preferences::PreferencesStore> store;
    // The fixture keeps its own share, so saves can still be read after an engine or the container
    // is gone.
    std::shared_ptr<ScriptedScorecardRepository> repository = std::make_shared<ScriptedScorecardRepository>();
    std::shared_ptr<providers::ProviderContainer> container;
    // A subscription kept here holds its provider alive for the rest of the test; the container is
    // shared by all of them.
    std::vector<providers::ProviderSubscription> subscriptions;
};

TEST_F(ScorecardRescueTest, sixBackupsAreRescuedFourNowAndTwoAtTheNextRunInKeyOrder)
{
    for (const QString competition : {"f", "b", "e", "a", "d", "c"}) backup(competition, 2);
    openSession();
    // The first four in stored order start at once; d and c are not even watched yet.
    EXPECT_EQ(repository->watchedScorecards, (QStringList{"f", "b", "e", "a"}));
    // An engine's first write is due after 600 ms.
    advance(milliseconds(600));
    EXPECT_EQ(repository->saves.size(), 4u);
    for (const QString competition : {"f", "b", "e", "a"}) {
        EXPECT_FALSE(hasBackup(competition)) << competition.toStdString();
        // Synced ends the rescue at once, long before 120 s, and the engine goes with it.
        EXPECT_FALSE(engineAlive(competition)) << competition.toStdString();
    }
    // The places freed by finished rescues are not refilled within the same run.
    EXPECT_TRUE(hasBackup("d"));
    EXPECT_TRUE(hasBackup("c"));

    // The next run (the next start or sign-in).
    container->invalidate(scorecardRescueProvider);
    drainEvents();
    // The list grows over both runs: the first four are not watched again, because their backups
    // are gone.
    EXPECT_EQ(repository->watchedScorecards, (QStringList{"f", "b", "e", "a", "d", "c"}));
    advance(milliseconds(600));
    EXPECT_FALSE(hasBackup("d"));
    EXPECT_FALSE(hasBackup("c"));
    EXPECT_EQ(repository->saves.size(), 6u);
}

TEST_F(ScorecardRescueTest, aRescueEndsAfter120sWhenTheWriteDoesNotComeBack)
{
    backup("c1", 1);
    // The save is accepted but its answer is withheld, so the engine never becomes synced.
    repository->answer = Answer::hold;
    openSession();
    advance(milliseconds(600));
    ASSERT_EQ(repository->saves.size(), 1u);
    // 119.6 s since the session opened, just inside the limit; the next second makes it 120.6 s
    // and ends the rescue.
    advance(milliseconds(119000));
    EXPECT_TRUE(engineAlive("c1"));
    advance(milliseconds(1000));
    EXPECT_FALSE(engineAlive("c1"));
    // Nothing came back: the backup stays for the next run.
    EXPECT_TRUE(hasBackup("c1"));
}

TEST_F(ScorecardRescueTest, aBackup73HoursOldGoesWithoutAWriteOne71HoursOldIsWritten)
{
    backup("old", 73);
    backup("young", 71);
    openSession();
    advance(milliseconds(600));
    // The stale backup is dropped before an engine is made for it, so its scorecard is never
    // watched.
    EXPECT_EQ(repository->watchedScorecards, QStringList{"young"});
    ASSERT_EQ(repository->saves.size(), 1u);
    EXPECT_EQ(repository->saves[0].local.competitionId, QStringLiteral("young"));
    EXPECT_FALSE(hasBackup("old"));
    EXPECT_FALSE(hasBackup("young"));
}

TEST_F(ScorecardRescueTest, anotherClimbersBackupIsNeitherRescuedNorDeleted)
{
    backup("c1", 1, QStringLiteral("u2"));
    openSession();
    // Far beyond the 600 ms a write needs, so a rescue of this backup would have shown by now.
    advance(milliseconds(5000));
    EXPECT_TRUE(repository->watchedScorecards.isEmpty());
    EXPECT_TRUE(hasBackup("c1", QStringLiteral("u2")));
}

TEST_F(ScorecardRescueTest, aScreenOnTheSameScorecardKeepsTheSharedEngineAfterTheRescueEnds)
{
    backup("c1", 1);
    openSession();
    std::vector<ScorecardSyncStatus> shown;
    // The screen joins while the rescue already has the engine running; the same key gives the
    // same engine.
    subscriptions.push_back(container->listen(
        scorecardSyncProvider(ClimberAttemptsArgs{"c1", "u1"}),
        [&shown](const auto&, const ScorecardSyncState& state) { shown.push_back(state.status); }));
    advance(milliseconds(600));
    EXPECT_EQ(repository->watchedScorecards, QStringList{"c1"}) << "one engine for both";
    EXPECT_EQ(container->read(scorecardSyncProvider(ClimberAttemptsArgs{"c1", "u1"})).status,
              ScorecardSyncStatus::synced);
    // The end of the rescue gives up only its own hold. Without this listener the engine would be
    // gone by now, as in the test of six backups.
    EXPECT_TRUE(engineAlive("c1"));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), ScorecardSyncStatus::synced);
}

TEST_F(ScorecardRescueTest, aBackupMadeBeforeAResetIsDroppedInsteadOfWritten)
{
    backup("c1", 1);
    // The reset is 10 minutes old and the result one hour, so the result belongs to the time
    // before the reset and must not come back.
    repository->resultsResetAt = clock.now().addSecs(-600);
    openSession();
    advance(milliseconds(5000));
    EXPECT_TRUE(repository->saves.empty());
    EXPECT_FALSE(hasBackup("c1"));
    EXPECT_FALSE(engineAlive("c1"));
}

TEST_F(ScorecardRescueTest, aScreenSeesEveryTapAtOnceAndItsLastChangeIsWrittenAfterItLeaves)
{
    openSession();
    const ClimberAttemptsArgs key{"c1", "u1"};
    std::vector<ScorecardSyncState> shown;
    // Kept in a local variable, not in subscriptions, so the test can close it halfway.
    auto screen = container->listen(scorecardSyncProvider(key),
                                    [&shown](const auto&, const ScorecardSyncState& state) { shown.push_back(state); });
    drainEvents();
    EXPECT_EQ(container->read(scorecardSyncProvider(key)).scorecard.climberName, QStringLiteral("Eva"));
    BoulderAttempt attempt;
    attempt.boulderId = QStringLiteral("b1");
    attempt.zoneAttempts = 1;
    attempt.attemptsToZone = 1;
    container->read(scorecardSyncProvider(key).notifier())->updateResult(attempt);
    // No event is drained between the tap and these checks: the listener, the pending status and
    // the backup all follow within the call.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().status, ScorecardSyncStatus::pending);
    EXPECT_TRUE(shown.back().scorecard.results.contains(QStringLiteral("b1")));
    EXPECT_TRUE(hasBackup("c1"));

    // The screen goes before the write is due: the engine is disposed and writes once more.
    screen.close();
    drainEvents();
    EXPECT_FALSE(engineAlive("c1"));
    // The clock does not move, so the save found next comes from the disposal and not from the 600
    // ms delay.
    advance(milliseconds(0));
    ASSERT_EQ(repository->saves.size(), 1u);
    EXPECT_TRUE(repository->saves[0].local.results.contains(QStringLiteral("b1")));
    // Lets the answer to that last save arrive; the backup goes only then.
    drainEvents();
    EXPECT_FALSE(hasBackup("c1"));
}

}  // namespace
}  // namespace vrex::testing
