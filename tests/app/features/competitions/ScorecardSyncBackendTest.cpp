// The sync engine end to end: the real repository on the embedded backend with the app's rules,
// the network switched off and on, a refusal by the rules, an organiser's correction, a reset of
// the results while the climber's engine is alive, and the creation of a missing scorecard.
#include "tests/app/features/competitions/ScorecardSyncFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using std::chrono::milliseconds;

TEST_F(ScorecardSyncTest, tapsOnlineReachTheServerAndTheBackupGoes)
{
    open();
    tap(QStringLiteral("b1"));
    // The second argument is the number of tops, so b2 is scored without one.
    tap(QStringLiteral("b2"), 0);
    // No time has passed since the taps: the status and the backup change at once, the write
    // follows later.
    EXPECT_EQ(status(), ScorecardSyncStatus::pending);
    EXPECT_TRUE(store->containsKey(backupKey()));
    pump(milliseconds(1500));
    ASSERT_TRUE(storedResult(QStringLiteral("b1")).has_value());
    EXPECT_EQ(storedResult(QStringLiteral("b1"))->value(QStringLiteral("t")), Value(1));
    EXPECT_EQ(storedResult(QStringLiteral("b2"))->value(QStringLiteral("t")), Value(0));
    // The total counts b1 alone, since b2 has no top.
    EXPECT_EQ(stored(scorecardPath())->value(QStringLiteral("tops")), Value(1));
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
    EXPECT_FALSE(store->containsKey(backupKey()));
}

TEST_F(ScorecardSyncTest, offlineScoringWaitsWithItsBackupOnDiskAndIsDeliveredWhenTheNetworkReturns)
{
    open();
    // The engine gets a moment online first, so the network goes away under a running engine.
    pump(milliseconds(200));
    setNetwork(false);
    tap(QStringLiteral("b1"));
    // The backup is on disk before any write is even due.
    ASSERT_TRUE(runUntil([this] { return backupOnDisk(); }));
    pump(milliseconds(3000));
    // Added while b1 is still unsent; both boulders and the finished flag have to arrive together
    // with the backlog.
    tap(QStringLiteral("b2"));
    engine->markFinished();
    pump(milliseconds(5000));
    EXPECT_FALSE(exists(scorecardPath()));
    // Being offline is not reported as an error, however many writes have come due in these 8
    // seconds.
    EXPECT_EQ(status(), ScorecardSyncStatus::pending);
    EXPECT_TRUE(engine->state().pendingSince.has_value());
    EXPECT_TRUE(store->containsKey(backupKey()));

    setNetwork(true);
    // Nothing calls retry() here: the return of the network is enough to get the changes
    // delivered.
    pump(milliseconds(5000));
    ASSERT_TRUE(storedResult(QStringLiteral("b1")).has_value());
    EXPECT_TRUE(storedResult(QStringLiteral("b2")).has_value());
    EXPECT_EQ(stored(scorecardPath())->value(QStringLiteral("finished")), Value(true));
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
    EXPECT_FALSE(engine->state().pendingSince.has_value());
    EXPECT_FALSE(store->containsKey(backupKey()));
}

TEST_F(ScorecardSyncTest, aClimberWhoHasNotJoinedIsRefusedAndOnlyTheFourthRefusalShowsAnError)
{
    seed(QStringLiteral("competitions/c1/participants/") + climber, ValueMap{});
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        // Taking the participant entry away leaves the climber not joined, which is what the rules
        // refuse. It is done as the server because this is preparation, not part of what is
        // tested.
        backend->firestoreEngine().backend()->commit(
            {firestore::Write::remove(QStringLiteral("competitions/c1/participants/") + climber)},
            firestore::embedded::Auth::server());
    }
    open();
    tap(QStringLiteral("b1"));
    std::vector<ScorecardSyncStatus> seen;
    // Writes at 0.6, 2.6, 6.6, 14.6 s: the backoff of 2, 4 and 8 s.
    for (int step = 0; step < 200; ++step) {
        // 200 steps of 100 ms make 20 s, enough to pass the fourth write at 14.6 s.
        pump(milliseconds(100));
        // Only changes are recorded, so exactly pending and then error means that the first three
        // refusals never showed and the status did not flicker.
        if (seen.empty() || seen.back() != status()) seen.push_back(status());
    }
    EXPECT_EQ(seen, (std::vector<ScorecardSyncStatus>{ScorecardSyncStatus::pending, ScorecardSyncStatus::error}));
    EXPECT_FALSE(exists(scorecardPath()));
    // A refusal must not cost the climber the scoring, so the backup outlives the error.
    EXPECT_TRUE(store->containsKey(backupKey()));

    seedParticipant(QStringLiteral("c1"), climber);
    engine->retry();
    pump(milliseconds(1500));
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
    EXPECT_TRUE(storedResult(QStringLiteral("b1")).has_value());
    EXPECT_FALSE(store->containsKey(backupKey()));
}

TEST_F(ScorecardSyncTest, anOrganisersLaterCorrectionWinsAndIsNotWrittenBack)
{
    open();
    tap(QStringLiteral("b1"), 1);
    pump(milliseconds(1500));
    ASSERT_EQ(status(), ScorecardSyncStatus::synced);

    // Puts the correction clearly after the tap, since the later time decides which one holds.
    pump(milliseconds(5000));
    actAs(QStringLiteral("organizer"));
    BoulderAttempt correction;
    correction.zoneAttempts = 1;
    correction.attemptsToZone = 1;
    correction.failedAttempts = 4;
    correction.updatedAt = clock.now();
    // Written through the same repository but signed in as the organiser; the climber is signed in
    // again before the engine goes on.
    awaitTask(repo->setClimberResult(engine->state().scorecard, QStringLiteral("b1"), correction, organizer));
    actAs(QStringLiteral("climber"));
    pump(milliseconds(3000));
    const BoulderAttempt* shown = engine->state().scorecard.results.find(QStringLiteral("b1"));
    ASSERT_NE(shown, nullptr);
    // The correction has no top and still replaces the climber's top: the newer result wins, not
    // the better one.
    EXPECT_EQ(shown->tops, 0);
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
    // The server keeps the correction too, so the engine did not send its older top again.
    EXPECT_EQ(storedResult(QStringLiteral("b1"))->value(QStringLiteral("t")), Value(0));
}

TEST_F(ScorecardSyncTest, aResetWhileTheClimbersEngineIsAliveStaysAReset)
{
    open();
    tap(QStringLiteral("b1"));
    engine->markFinished();
    pump(milliseconds(1500));
    ASSERT_EQ(status(), ScorecardSyncStatus::synced);
    ASSERT_TRUE(exists(scorecardPath()));

    pump(milliseconds(5000));
    actAs(QStringLiteral("organizer"));
    awaitTask(repo->resetResults(QStringLiteral("c1")));
    actAs(QStringLiteral("climber"));
    // Long enough for a delayed or repeated write to show up, had the engine kept the old results.
    pump(milliseconds(40000));
    EXPECT_FALSE(exists(scorecardPath())) << "the old results were written back";
    EXPECT_TRUE(engine->state().scorecard.results.isEmpty());
    EXPECT_FALSE(engine->state().scorecard.finished);
    EXPECT_FALSE(store->containsKey(backupKey()));
    EXPECT_NE(status(), ScorecardSyncStatus::pending);

    // Scoring after the reset goes on as before.
    tap(QStringLiteral("b2"));
    pump(milliseconds(3000));
    EXPECT_TRUE(storedResult(QStringLiteral("b2")).has_value());
    // The first write after the reset carries only b2; b1 must not return along with it.
    EXPECT_FALSE(storedResult(QStringLiteral("b1")).has_value());
    // The reset also cleared the finished mark, so new scoring starts on an open scorecard.
    EXPECT_EQ(stored(scorecardPath())->value(QStringLiteral("finished")), Value(false));
}

TEST_F(ScorecardSyncTest, aMissingScorecardIsCreatedEmptyOnlyOnceTheScreenAllowsIt)
{
    open();
    pump(milliseconds(3000));
    // Opening alone writes nothing, even well after a write would have been due.
    EXPECT_FALSE(exists(scorecardPath()));
    engine->allowCreate(true);
    pump(milliseconds(1500));
    ASSERT_TRUE(exists(scorecardPath()));
    const std::optional<ValueMap> scorecard = stored(scorecardPath());
    const ValueMap* results = scorecard->value(QStringLiteral("results")).toMap();
    // The results map has to exist and be empty, which is different from being absent.
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isEmpty());
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
}

}  // namespace
}  // namespace vrex::testing
