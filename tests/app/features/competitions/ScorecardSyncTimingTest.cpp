// The sync engine's timing and merging on the manual clock against a repository whose streams and
// writes the test drives: debounce, the 2.5 s cap, the 1.3 s spacing, the backoff, the immediate
// finish, the refusals, the restamps, clock learning, creation and the last write after leaving.
#include "features/competitions/presentation/providers/ScorecardSyncEngine.h"

#include "core/utils/LeaveReasons.h"
#include "core/utils/ServerClock.h"
#include "features/competitions/data/ScorecardBackups.h"
#include "tests/app/features/competitions/ScriptedScorecardRepository.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using std::chrono::milliseconds;
using Answer = ScriptedScorecardRepository::Answer;

const QString kCompetition = QStringLiteral("c1");
const QString kUid = QStringLiteral("u1");

// Drives one engine against the scripted repository. Nothing moves by itself: time passes through
// advance() and runFor(), scorecard snapshots come from deliver(), and the repository's answer
// decides how a write ends. Its list of saves is what most checks read.
class ScorecardSyncTimingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Equal times leave no server offset, so expected stamps can be computed straight from the
        // manual clock.
        ServerClock::observe(clock.now(), clock.now());
        store = preferences::PreferencesStore::open(folder.filePath(QStringLiteral("preferences.json")));
        start = clock.now();
    }
    void TearDown() override
    {
        if (engine) engine->dispose();
        engine.reset();
        // The engine goes first, then writes still on hold are ended, and the drain runs last so
        // that what those endings post is handled while the fixture's members exist.
        repository->endHeld();
        drainEventsAndWorkers();
    }

    // A running engine; the competition answers at once, the scorecard when the test says.
    void open()
    {
        engine = std::make_shared<ScorecardSyncEngine>(repository, store, ClimberAttemptsArgs{kCompetition, kUid},
                                                       QStringLiteral("Eva"), std::nullopt);
        engine->start([this](const ScorecardSyncState& state) { statuses.push_back(state.status); });
        CompetitionEntity competition;
        competition.id = kCompetition;
        repository->competitions.add(competition);
    }
    // The server's copy: what the engine wrote last (or the given card), stamped `at`.
    Scorecard serverCopy(const QDateTime& at, std::optional<Scorecard> card = std::nullopt)
    {
        // An explicit card wins over the last save. Tests that need a copy lacking the engine's
        // boulders therefore pass an empty Scorecard, as the default would hand the engine its own
        // results back.
        Scorecard copy = card ? *card : (repository->saves.empty() ? Scorecard{} : repository->saves.back().local);
        copy.competitionId = kCompetition;
        copy.uid = kUid;
        if (copy.climberName.isEmpty()) copy.climberName = QStringLiteral("Eva");
        copy.updatedAt = at;
        copy.pendingWrites = false;
        // When the finish changed is known to the device alone; a scorecard read from the server
        // carries no such time.
        copy.finishedChangedAt.reset();
        return copy;
    }
    void deliver(const std::optional<Scorecard>& card)
    {
        // An empty optional stands for a document that does not exist. The drain makes the
        // engine's reaction visible as soon as this returns.
        repository->scorecards.add(card);
        drainEvents();
    }
    BoulderAttempt tap(const QString& boulder, std::int64_t tops = 1)
    {
        BoulderAttempt attempt;
        attempt.competitionId = kCompetition;
        attempt.boulderId = boulder;
        attempt.climberUid = kUid;
        attempt.failedAttempts = 1;
        attempt.zoneAttempts = 1;
        attempt.tops = tops;
        attempt.attemptsToZone = 1;
        // One failed attempt puts the top at the second.
        attempt.attemptsToTop = tops > 0 ? std::optional<std::int64_t>(2) : std::nullopt;
        engine->updateResult(attempt);
        return attempt;
    }
    void advance(milliseconds by)
    {
        clock.advance(by);
        // advance(0) is useful too: it runs work that is due now without moving the clock, which
        // is how tests show that a write starts at once.
        drainEvents();
    }
    // Moves on in 100 ms steps, so writes that end start their successors in between.
    void runFor(milliseconds total)
    {
        for (milliseconds done{0}; done < total; done += milliseconds(100)) advance(milliseconds(100));
    }
    std::vector<qint64> saveTimes() const { return repository->saveTimesSince(start); }
    ScorecardSyncStatus status() const { return engine->state().status; }
    bool backupStored() const { return store->containsKey(scorecardBackupKey(kCompetition, kUid)); }

    clock::ManualClock clock;
    // Must be declared after the clock it installs, so that it is built later and taken away
    // earlier.
    clock::ScopedClock scopedClock{clock};
    vrex::testing::TemporaryDir folder;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<ScriptedScorecardRepository> repository = std::make_shared<ScriptedScorecardRepository>();
    std::shared_ptr<ScorecardSyncEngine> engine;
    std::vector<ScorecardSyncStatus> statuses;
    QDateTime start;
};

// When taps come (ms after the start) and when the writes start.
struct TapTiming {
    const char* name;
    std::vector<qint64> taps;
    std::vector<qint64> writes;
};

class ScorecardTapTiming : public ScorecardSyncTimingTest, public ::testing::WithParamInterface<TapTiming> {};

// Taps and writes are both measured from the start. The missing scorecard delivered first causes
// no write of its own: a single tap at 0 expects 600 alone, with nothing at 0.
TEST_P(ScorecardTapTiming, writesStartWhenTheRulesSay)
{
    const TapTiming& timing = GetParam();
    open();
    deliver(std::nullopt);
    qint64 now = 0;
    for (qint64 at : timing.taps) {
        // The table holds absolute times, so each step is the difference to the previous tap. The
        // jump from 0 to 3000 passes the 600 ms deadline, and that write is still expected at 600.
        advance(milliseconds(at - now));
        now = at;
        tap(QStringLiteral("b%1").arg(at));
    }
    // Runs on to 12 s in total, so a surplus late write would also show up in the list.
    runFor(milliseconds(12000 - now));
    EXPECT_EQ(saveTimes(), timing.writes);
}

// A write starts at the later of two times: the end of the batch's wait and the end of the
// spacing. The burst's last tap at 400 gives 1000. Steady taps would give 2400 + 600 = 3000, but
// the cap from the tap at 0 gives 2500. After a write at 600, a tap at 700 would be due at 1300
// and has to wait until 1900, while one at 3000 is past the spacing and goes at 3600.
INSTANTIATE_TEST_SUITE_P(
    Timings, ScorecardTapTiming,
    ::testing::Values(
        // 600 ms of quiet.
        TapTiming{"oneTap", {0}, {600}},
        TapTiming{"aBurstIsOneWrite", {0, 200, 400}, {1000}},
        // Never more than 2.5 s after the batch's first change.
        TapTiming{"steadyTapsAreCappedAt2500", {0, 500, 1000, 1500, 2000, 2400}, {2500}},
        // The next write starts 1.3 s after the last one ended, even with the quiet time over.
        TapTiming{"spacedFromThePreviousWrite", {0, 700}, {600, 1900}},
        TapTiming{"quietAfterSpacingIsPlainDebounce", {0, 3000}, {600, 3600}}),
    [](const auto& info) { return std::string(info.param.name); });

// Taps 500 ms apart never leave 600 ms of quiet, so the cap sets the pace: the batch from 0 goes
// at 2500, the one from the tap at 2500 goes at 5000, and so on. The bounds leave some room but
// still catch a write inside the spacing or a cap that starts over with each tap.
TEST_F(ScorecardSyncTimingTest, tapsEvery500msForTenSecondsWriteAboutEvery2500ms)
{
    open();
    deliver(std::nullopt);
    for (int i = 0; i < 20; ++i) {
        // Six boulders in rotation, so later taps replace earlier results as well as adding new
        // ones.
        tap(QStringLiteral("b%1").arg(i % 6));
        for (int step = 0; step < 5; ++step) advance(milliseconds(100));
    }
    runFor(milliseconds(3000));
    const std::vector<qint64> writes = saveTimes();
    ASSERT_GE(writes.size(), 4u);
    EXPECT_LE(writes.front(), 2500);
    for (std::size_t i = 1; i < writes.size(); ++i) {
        EXPECT_GE(writes[i] - writes[i - 1], 1300) << i;
        EXPECT_LE(writes[i] - writes[i - 1], 3000) << i;
    }
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
    EXPECT_FALSE(backupStored());
}

// The first write starts at 600 and is held. The tap at 1000 is long past both its quiet time and
// its cap by 4000, yet has to wait, because the spacing counts from the end of a write and not
// from its start.
TEST_F(ScorecardSyncTimingTest, aChangeDuringAWriteIsSentByASecondWrite1300msAfterItEnded)
{
    open();
    deliver(std::nullopt);
    repository->answer = Answer::hold;
    tap(QStringLiteral("b1"));
    advance(milliseconds(600));
    ASSERT_EQ(repository->saves.size(), 1u);
    advance(milliseconds(400));
    tap(QStringLiteral("b2"));
    runFor(milliseconds(3000));
    EXPECT_EQ(repository->saves.size(), 1u) << "single flight";
    // Switched before the release so that the second write is not held as well.
    repository->answer = Answer::succeed;
    repository->release();
    drainEvents();
    const QDateTime ended = clock.now();
    runFor(milliseconds(3000));
    ASSERT_EQ(repository->saves.size(), 2u);
    EXPECT_EQ(ended.msecsTo(repository->saves[1].startedAt), 1300);
    EXPECT_TRUE(repository->saves[1].local.results.contains(QStringLiteral("b2")));
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
}

// The wait doubles from 2 s up to 16 s and then stops at 30 s rather than going on to 32 s. The
// long run checks that the delay stays at that limit after many more doublings would have been
// due, and that the change is neither dropped nor reported as an error.
TEST_F(ScorecardSyncTimingTest, failuresBackOffTo2481630sAndStayAt30sAfterSixtyOfThem)
{
    open();
    deliver(std::nullopt);
    repository->answer = Answer::fail;
    tap(QStringLiteral("b1"));
    while (repository->saves.size() < 64) advance(milliseconds(500));
    const std::vector<qint64> writes = saveTimes();
    std::vector<qint64> gaps;
    for (std::size_t i = 1; i < writes.size(); ++i) gaps.push_back(writes[i] - writes[i - 1]);
    const std::vector<qint64> firstGaps(gaps.begin(), gaps.begin() + 6);
    EXPECT_EQ(firstGaps, (std::vector<qint64>{2000, 4000, 8000, 16000, 30000, 30000}));
    EXPECT_EQ(gaps.back(), 30000);
    EXPECT_EQ(status(), ScorecardSyncStatus::pending) << "offline is not an error";
    EXPECT_TRUE(backupStored());
    EXPECT_TRUE(repository->saves.back().local.results.contains(QStringLiteral("b1")));
}

// A refusal differs from a plain failure, which stays pending however often it comes. The loop
// notes the status once after each new write, so the list lines up with the refusals: three
// pending, then error from the fourth on.
TEST_F(ScorecardSyncTimingTest, onlyTheFourthRefusalInARowShowsAnErrorAndASuccessSyncs)
{
    open();
    deliver(std::nullopt);
    repository->answer = Answer::deny;
    tap(QStringLiteral("b1"));
    std::vector<ScorecardSyncStatus> afterEach;
    while (repository->saves.size() < 5) {
        const std::size_t before = repository->saves.size();
        advance(milliseconds(500));
        if (repository->saves.size() > before) afterEach.push_back(status());
    }
    EXPECT_EQ(afterEach, (std::vector<ScorecardSyncStatus>{ScorecardSyncStatus::pending, ScorecardSyncStatus::pending,
                                                           ScorecardSyncStatus::pending, ScorecardSyncStatus::error,
                                                           ScorecardSyncStatus::error}));
    EXPECT_FALSE(leaveReasons().contains(QStringLiteral("scorecard-c1"))) << "an error holds nobody back";
    repository->answer = Answer::succeed;
    // At most 500 ms have passed since the fifth refusal, so this also shows that a retry waits
    // neither for the backoff nor for the 1.3 s spacing.
    engine->retry();
    advance(milliseconds(0));
    ASSERT_EQ(repository->saves.size(), 6u);
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
    EXPECT_FALSE(backupStored());
}

TEST_F(ScorecardSyncTimingTest, aFinishIsWrittenAtOnceButNotSoonerThan1300msAfterAWrite)
{
    open();
    deliver(std::nullopt);
    engine->markFinished();
    // With no earlier write to keep a distance from, the finish skips the 600 ms of quiet and goes
    // at 0.
    advance(milliseconds(0));
    ASSERT_EQ(saveTimes(), std::vector<qint64>{0});
    EXPECT_TRUE(repository->saves[0].local.finished);
    // A finished scorecard takes nothing more.
    tap(QStringLiteral("b1"));
    // A second finish must not cause a second write.
    engine->markFinished();
    runFor(milliseconds(5000));
    EXPECT_EQ(repository->saves.size(), 1u);
    EXPECT_FALSE(engine->state().scorecard.results.contains(QStringLiteral("b1")));
}

// The write at 600 blocks the finish made at 900 until 600 + 1300 = 1900. Going at once would give
// 900, and an ordinary quiet time would give 1500.
TEST_F(ScorecardSyncTimingTest, aFinishRightAfterAWriteWaitsForTheSpacing)
{
    open();
    deliver(std::nullopt);
    tap(QStringLiteral("b1"));
    advance(milliseconds(600));
    advance(milliseconds(300));
    engine->markFinished();
    runFor(milliseconds(2000));
    EXPECT_EQ(saveTimes(), (std::vector<qint64>{600, 1900}));
}

// The reasons are shared by the whole process, so one left behind would outlive the engine. That
// is why disposing has to remove it even though b2 is still unsent.
TEST_F(ScorecardSyncTimingTest, theLeaveReasonIsHeldExactlyWhilePending)
{
    open();
    deliver(std::nullopt);
    EXPECT_FALSE(leaveReasons().contains(QStringLiteral("scorecard-c1")));
    tap(QStringLiteral("b1"));
    EXPECT_TRUE(leaveReasons().contains(QStringLiteral("scorecard-c1")));
    advance(milliseconds(600));
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
    EXPECT_FALSE(leaveReasons().contains(QStringLiteral("scorecard-c1")));
    tap(QStringLiteral("b2"));
    engine->dispose();
    EXPECT_FALSE(leaveReasons().contains(QStringLiteral("scorecard-c1")));
}

TEST_F(ScorecardSyncTimingTest, anUnsentBoulderTheServerLacksSurvivesAServerStampAheadOfTheLocalClock)
{
    open();
    deliver(std::nullopt);
    repository->answer = Answer::fail;
    tap(QStringLiteral("b1"));
    advance(milliseconds(600));
    // Another device's write, stamped by a server clock 5 s ahead, without b1.
    deliver(serverCopy(clock.now().addSecs(5), Scorecard{}));
    // b1 was stamped at 0 and the server's copy at 5600. By stamps alone that looks like a boulder
    // removed on the server, so the engine has to remember that b1 was never sent and keep it.
    const BoulderAttempt* kept = engine->state().scorecard.results.find(QStringLiteral("b1"));
    ASSERT_NE(kept, nullptr);
    // One millisecond past the server's stamp is the smallest step that makes the result newer,
    // because a tie goes to the server.
    EXPECT_EQ(kept->updatedAt, clock.now().addSecs(5).addMSecs(1));
    EXPECT_EQ(status(), ScorecardSyncStatus::pending);
    repository->answer = Answer::succeed;
    runFor(milliseconds(3000));
    ASSERT_GE(repository->saves.size(), 2u);
    EXPECT_TRUE(repository->saves.back().local.results.contains(QStringLiteral("b1")));
}

// b1 goes out without a top at 600 and gets its top at 700, while that write is still held. The
// copy stamped 800 holds the old result, so the engine must keep the top and move its stamp to
// 801; otherwise the climber's own earlier write would undo the edit.
TEST_F(ScorecardSyncTimingTest, anEditDuringTheWriteStaysNewerThanTheCopyTheWriteMade)
{
    open();
    deliver(std::nullopt);
    repository->answer = Answer::hold;
    tap(QStringLiteral("b1"), 0);
    advance(milliseconds(600));
    ASSERT_EQ(repository->saves.size(), 1u);
    // Taken by value, so the copy delivered later is exactly what the first write carried.
    const Scorecard sent = repository->saves[0].local;
    advance(milliseconds(100));
    tap(QStringLiteral("b1"), 1);
    advance(milliseconds(100));
    // The server's copy of the first write arrives while it is still in flight, stamped later.
    deliver(serverCopy(clock.now(), sent));
    const BoulderAttempt* b1 = engine->state().scorecard.results.find(QStringLiteral("b1"));
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->tops, 1);
    EXPECT_EQ(b1->updatedAt, clock.now().addMSecs(1));
    repository->answer = Answer::succeed;
    repository->release();
    runFor(milliseconds(3000));
    ASSERT_EQ(repository->saves.size(), 2u);
    EXPECT_EQ(repository->saves[1].local.results.find(QStringLiteral("b1"))->tops, 1);
}

// The counterpart to the unsent boulder the server lacks: here the server does hold b1, with a
// result stamped 1600 against the tap's 0. Being unsent does not protect a result from a later one
// for the same boulder.
TEST_F(ScorecardSyncTimingTest, aLaterOrganiserCorrectionWinsOverAnOfflineChange)
{
    open();
    deliver(std::nullopt);
    repository->answer = Answer::fail;
    tap(QStringLiteral("b1"), 1);
    advance(milliseconds(600));
    // The organiser corrects b1 to no top, later than the climber's change.
    advance(milliseconds(1000));
    Scorecard corrected;
    BoulderAttempt correction;
    correction.competitionId = kCompetition;
    correction.boulderId = QStringLiteral("b1");
    correction.climberUid = kUid;
    correction.zoneAttempts = 1;
    correction.attemptsToZone = 1;
    correction.updatedAt = clock.now();
    corrected = corrected.withResult(correction);
    deliver(serverCopy(clock.now(), corrected));
    EXPECT_EQ(engine->state().scorecard.results.find(QStringLiteral("b1"))->tops, 0);
    repository->answer = Answer::succeed;
    // Longer than the 30 s limit of the backoff, so a retry still waiting would have run by now.
    runFor(milliseconds(40000));
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
    EXPECT_FALSE(backupStored());
}

TEST_F(ScorecardSyncTimingTest, anOfflineFinishSurvivesAnUnfinishedSnapshotAndIsWrittenNext)
{
    open();
    deliver(std::nullopt);
    tap(QStringLiteral("b1"));
    advance(milliseconds(600));
    repository->answer = Answer::fail;
    // Uses up the spacing after the write at 600, so that the finish goes out at once at 1900 and
    // meets the failure.
    advance(milliseconds(1300));
    engine->markFinished();
    advance(milliseconds(0));
    ASSERT_EQ(repository->saves.size(), 2u);
    // A snapshot of the earlier write, stamped ahead of this device's clock and not finished.
    Scorecard earlier = repository->saves[0].local;
    deliver(serverCopy(clock.now().addSecs(10), earlier));
    // The snapshot is stamped 11900 and the finish was made at 1900, so comparing the two times
    // alone would reopen the scorecard.
    EXPECT_TRUE(engine->state().scorecard.finished);
    repository->answer = Answer::succeed;
    // The retry is due 2 s after the failure at 1900, well inside these 3 s.
    runFor(milliseconds(3000));
    ASSERT_EQ(repository->saves.size(), 3u);
    EXPECT_TRUE(repository->saves[2].local.finished);
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
}

// The offset is measured against the end of the write, not the arrival of the snapshot. The write
// ends at 600 and the stamp is 20600, which gives 20000; measured from the arrival at 1100 it
// would be 19500.
TEST_F(ScorecardSyncTimingTest, aStampSoonAfterAnOwnWriteTeachesTheServerClock)
{
    open();
    deliver(std::nullopt);
    tap(QStringLiteral("b1"));
    advance(milliseconds(600));
    const QDateTime writeEnded = clock.now();
    advance(milliseconds(500));
    deliver(serverCopy(writeEnded.addSecs(20)));
    EXPECT_EQ(ServerClock::offset(), milliseconds(20000));
    // Takes the learned 20 s back, since the offset is static and would reach later tests.
    ServerClock::observe(clock.now(), clock.now());
}

// The engine has written nothing, so the stamp of the second snapshot at 10000 must be another
// writer's. The tap would be due at 10600, but the spacing counts from that stamp and gives 11300.
TEST_F(ScorecardSyncTimingTest, someoneElsesWriteDelaysTheNextOwnWriteBy1300ms)
{
    open();
    deliver(serverCopy(clock.now(), Scorecard{}));
    advance(milliseconds(10000));
    deliver(serverCopy(clock.now(), Scorecard{}));
    tap(QStringLiteral("b1"));
    runFor(milliseconds(3000));
    EXPECT_EQ(saveTimes(), std::vector<qint64>{11300});
}

// While creation is forbidden a missing document is left alone. Allowing it later has to start the
// write without a new snapshot or a tap, and the scorecard it writes is empty.
TEST_F(ScorecardSyncTimingTest, aMissingDocumentIsCreatedAtOnceOnlyWhenAllowed)
{
    open();
    deliver(std::nullopt);
    engine->allowCreate(false);
    runFor(milliseconds(5000));
    EXPECT_TRUE(repository->saves.empty());
    engine->allowCreate(true);
    advance(milliseconds(0));
    ASSERT_EQ(repository->saves.size(), 1u);
    EXPECT_TRUE(repository->saves[0].creating);
    EXPECT_TRUE(repository->saves[0].local.results.isEmpty());
    EXPECT_FALSE(backupStored()) << "creation writes no backup";
}

TEST_F(ScorecardSyncTimingTest, aBackupEqualToTheServerCopyTurnsSyncedAndGoes)
{
    open();
    deliver(std::nullopt);
    tap(QStringLiteral("b1"));
    // A copy, because the engine is destroyed before the card is delivered.
    const Scorecard local = engine->state().scorecard;
    // Left behind: the last write fails.
    repository->answer = Answer::fail;
    engine->dispose();
    // No write came before, so the last one is due as soon as the engine is disposed, without the
    // 600 ms of quiet. Its failure leaves the backup for the next engine.
    advance(milliseconds(0));
    engine.reset();
    ASSERT_TRUE(backupStored());

    repository->answer = Answer::succeed;
    open();
    // The backup's results show before the server has answered, but the status stays at loading
    // until a snapshot tells whether they still need sending.
    EXPECT_EQ(status(), ScorecardSyncStatus::loading);
    EXPECT_TRUE(engine->state().pendingSince.has_value());
    EXPECT_TRUE(engine->state().scorecard.results.contains(QStringLiteral("b1")));
    // The repository's list also holds the first engine's write, so the check is that the count
    // stays the same.
    const std::size_t writes = repository->saves.size();
    deliver(serverCopy(clock.now(), local));
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
    EXPECT_FALSE(engine->state().pendingSince.has_value());
    EXPECT_FALSE(backupStored());
    runFor(milliseconds(3000));
    EXPECT_EQ(repository->saves.size(), writes);
}

// The write ends at 600, b2 is tapped at 800 and the engine is left at 900. The last write skips
// the quiet time, which would end at 1400, but keeps the spacing and goes at 1900.
TEST_F(ScorecardSyncTimingTest, leaving300msAfterAWriteSendsThePendingChange1sLaterAndAFailureKeepsTheBackup)
{
    open();
    deliver(std::nullopt);
    tap(QStringLiteral("b1"));
    advance(milliseconds(600));
    ASSERT_EQ(repository->saves.size(), 1u);
    advance(milliseconds(200));
    tap(QStringLiteral("b2"));
    advance(milliseconds(100));
    repository->answer = Answer::fail;
    engine->dispose();
    // Watches the engine without owning it, so the final check shows that nothing keeps it alive
    // once the last write is over.
    std::weak_ptr<ScorecardSyncEngine> gone = engine;
    engine.reset();
    // Stops one millisecond short, which pins the write to exactly 1900.
    advance(milliseconds(999));
    EXPECT_EQ(repository->saves.size(), 1u);
    advance(milliseconds(1));
    ASSERT_EQ(repository->saves.size(), 2u);
    EXPECT_EQ(start.msecsTo(repository->saves[1].startedAt), 600 + 1300);
    EXPECT_TRUE(repository->saves[1].local.results.contains(QStringLiteral("b2")));
    runFor(milliseconds(60000));
    EXPECT_EQ(repository->saves.size(), 2u) << "no retry after leaving";
    EXPECT_TRUE(backupStored());
    EXPECT_TRUE(gone.expired());
}

// b1 and the finish are made at 0 and their write fails; the reset is stamped 1000. Both are
// older, so they must go from the state, the retries and the backup alike, or the next retry would
// bring back what the organiser cleared.
TEST_F(ScorecardSyncTimingTest, aResetDropsOlderResultsAndFinishInsteadOfWritingThemBack)
{
    open();
    deliver(std::nullopt);
    repository->answer = Answer::fail;
    tap(QStringLiteral("b1"));
    // Finishing makes the write start at once, so the failure and its backup are there before the
    // reset.
    engine->markFinished();
    advance(milliseconds(0));
    ASSERT_TRUE(backupStored());
    advance(milliseconds(1000));
    CompetitionEntity reset;
    reset.id = kCompetition;
    reset.resultsResetAt = clock.now();
    repository->competitions.add(reset);
    drainEvents();
    EXPECT_TRUE(engine->state().scorecard.results.isEmpty());
    EXPECT_FALSE(engine->state().scorecard.finished);
    repository->answer = Answer::succeed;
    const std::size_t before = repository->saves.size();
    runFor(milliseconds(40000));
    EXPECT_EQ(repository->saves.size(), before);
    EXPECT_FALSE(backupStored());
    // Scoring goes on after the reset.
    tap(QStringLiteral("b2"));
    runFor(milliseconds(3000));
    ASSERT_EQ(repository->saves.size(), before + 1);
    EXPECT_EQ(repository->saves.back().local.results.size(), 1);
    EXPECT_FALSE(repository->saves.back().local.finished);
}

}  // namespace
}  // namespace vrex::testing
