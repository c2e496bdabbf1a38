// A result the server has not seen yet is never lost, whatever the clocks say: taps on either side
// of a write's answer with the server's clock ahead of, equal to and behind the device's; an app
// killed between two taps and started again on its preferences file; a server clock behind the
// device's that the engine has learnt; and randomised runs of taps, answers, failures, lost answers,
// snapshots and restarts against a server that applies the engine's merge writes as the database
// does, after which the stored scorecard holds exactly the taps.
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/WriteApplier.h"
#include "tests/app/features/competitions/ScorecardSyncFixture.h"
#include "tests/app/features/competitions/ScriptedScorecardRepository.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <cstdint>
#include <map>
#include <ostream>
#include <random>

namespace vrex::testing {
namespace {

using std::chrono::milliseconds;

// The server's clock: the test's manual clock moved by an offset (ahead when positive).
class OffsetServerClock final : public clock::Clock {
public:
    explicit OffsetServerClock(clock::Clock& base) : base_(base) {}
    QDateTime now() const override { return base_.now().addMSecs(offsetMs.load()); }
    std::int64_t monotonicMs() const override { return base_.monotonicMs(); }
    clock::TimerHandle singleShot(milliseconds delay, Callback callback) override
    {
        return base_.singleShot(delay, std::move(callback));
    }
    clock::TimerHandle periodic(milliseconds interval, Callback callback) override
    {
        return base_.periodic(interval, std::move(callback));
    }

    std::atomic<qint64> offsetMs{0};

private:
    clock::Clock& base_;
};

// What a result holds, without its stamp; an empty result is no result.
struct HeldResult {
    std::int64_t failed = 0;
    std::int64_t zone = 0;
    std::int64_t top = 0;
    bool operator==(const HeldResult&) const = default;
};
using HeldResults = std::map<QString, HeldResult>;

void PrintTo(const HeldResult& result, std::ostream* out)
{
    *out << "failed " << result.failed << " zone " << result.zone << " top " << result.top;
}

HeldResult unsentHeldOf(const BoulderAttempt& attempt)
{
    return {attempt.failedAttempts, attempt.zoneAttempts > 0 || attempt.tops > 0 ? 1 : 0, attempt.tops > 0 ? 1 : 0};
}

HeldResults unsentHeldOf(const ScorecardResults& results)
{
    HeldResults held;
    for (const BoulderAttempt& attempt : results) {
        const HeldResult result = unsentHeldOf(attempt);
        if (!(result == HeldResult{})) held[attempt.boulderId] = result;
    }
    return held;
}

std::string describeHeld(const HeldResults& results)
{
    std::string text;
    for (const auto& [boulder, result] : results)
        text += boulder.toStdString() + "=" + std::to_string(result.failed) + "/" + std::to_string(result.zone) + "/" +
                std::to_string(result.top) + " ";
    return text.empty() ? "nothing" : text;
}

// --- on the embedded backend ----------------------------------------------------------------------

class ScorecardUnsentBackendTest : public ScorecardSyncTest {
protected:
    void SetUp() override
    {
        ScorecardSyncTest::SetUp();
        backend->firestoreEngine().backend()->setClock(&serverClock);
    }
    void TearDown() override
    {
        ScorecardSyncTest::TearDown();
        if (backend && backend->isRunning()) backend->firestoreEngine().backend()->setClock(nullptr);
        ServerClock::observe(clock.now(), clock.now());
    }

    // Moves the clock on in 10 ms steps, letting the database answer in between.
    void step(milliseconds total)
    {
        for (milliseconds done{0}; done < total; done += milliseconds(10)) {
            clock.advance(milliseconds(10));
            settle();
        }
    }
    // The write of what is pending has been answered and the server's copy has come back.
    void waitForTheAnswer()
    {
        ASSERT_TRUE(runUntil([this] { return status() == ScorecardSyncStatus::synced && !store->containsKey(backupKey()); }));
        settle();
    }
    // The app is killed (no last write, nothing of the engine runs again) once its preferences file
    // holds what it had, and started again on that file: a new engine, a new process's clock.
    void killAndRestart()
    {
        const std::optional<QString> backup = store->getString(backupKey());
        ASSERT_TRUE(runUntil([&] {
            QFile file(prefsPath());
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return backup ? bytes.contains(backupKey().toUtf8()) : !bytes.contains(backupKey().toUtf8());
        }));
        engine.reset();
        store.reset();
        settle();
        ServerClock::observe(clock.now(), clock.now());
        store = preferences::PreferencesStore::open(prefsPath());
        EXPECT_EQ(store->getString(backupKey()).has_value(), backup.has_value());
        open();
    }
    void expectBothEverywhere()
    {
        for (const char* boulder : {"b1", "b2"}) {
            EXPECT_TRUE(engine->state().scorecard.results.contains(QString::fromLatin1(boulder))) << boulder << " left the device";
            const std::optional<ValueMap> result = storedResult(QString::fromLatin1(boulder));
            ASSERT_TRUE(result.has_value()) << boulder << " is not on the server";
            EXPECT_EQ(result->value(QStringLiteral("t")), Value(1)) << boulder;
        }
        EXPECT_EQ(stored(scorecardPath())->value(QStringLiteral("tops")), Value(2));
        EXPECT_EQ(status(), ScorecardSyncStatus::synced);
        EXPECT_FALSE(store->containsKey(backupKey()));
    }

    OffsetServerClock serverClock{clock};
};

struct TapPair {
    const char* name;
    // How far the server's clock is ahead of the device's (behind when negative).
    qint64 serverAheadMs;
    // When the second tap comes after the first; the first one's write starts at 600 ms.
    qint64 secondTapMs;
};

class ScorecardTapPairs : public ScorecardUnsentBackendTest, public ::testing::WithParamInterface<TapPair> {};

TEST_P(ScorecardTapPairs, bothTapsReachTheServerAndStayOnTheDevice)
{
    const TapPair& pair = GetParam();
    serverClock.offsetMs = pair.serverAheadMs;
    open();
    tap(QStringLiteral("b1"));
    if (pair.secondTapMs < 600) {
        step(milliseconds(pair.secondTapMs));
    } else {
        step(milliseconds(600));
        waitForTheAnswer();
        step(milliseconds(pair.secondTapMs - 600));
    }
    tap(QStringLiteral("b2"));
    pump(milliseconds(8000));
    expectBothEverywhere();
}

INSTANTIATE_TEST_SUITE_P(
    AcrossTheAnswer, ScorecardTapPairs,
    ::testing::Values(TapPair{"beforeTheWrite", 0, 550}, TapPair{"inTheMillisecondOfTheAnswer", 0, 600},
                      TapPair{"serverOneMillisecondAhead", 1, 600}, TapPair{"serverAheadTapSoonAfter", 1500, 700},
                      TapPair{"serverFarAheadButUnlearnt", 2900, 600}, TapPair{"serverBehind", -1500, 600},
                      TapPair{"serverAheadTapBeforeTheWrite", 1500, 580}),
    [](const auto& named) { return std::string(named.param.name); });

struct KillBetweenTaps {
    const char* name;
    // Killed after the second tap (its backup on disk) rather than before it.
    bool afterTheSecondTap;
    qint64 serverAheadMs;
};

class ScorecardKilledBetweenTaps : public ScorecardUnsentBackendTest,
                                   public ::testing::WithParamInterface<KillBetweenTaps> {};

TEST_P(ScorecardKilledBetweenTaps, theNextRunDeliversBothTaps)
{
    const KillBetweenTaps& kill = GetParam();
    serverClock.offsetMs = kill.serverAheadMs;
    open();
    tap(QStringLiteral("b1"));
    step(milliseconds(600));
    waitForTheAnswer();
    if (kill.afterTheSecondTap) {
        tap(QStringLiteral("b2"));
        killAndRestart();
    } else {
        killAndRestart();
        tap(QStringLiteral("b2"));
    }
    pump(milliseconds(8000));
    expectBothEverywhere();
}

INSTANTIATE_TEST_SUITE_P(Restarts, ScorecardKilledBetweenTaps,
                         ::testing::Values(KillBetweenTaps{"afterTheSecondTap", true, 0},
                                           KillBetweenTaps{"afterTheSecondTapServerAhead", true, 2500},
                                           KillBetweenTaps{"beforeTheSecondTap", false, 0},
                                           KillBetweenTaps{"beforeTheSecondTapServerAhead", false, 2500}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST_F(ScorecardUnsentBackendTest, aNewTapAfterLearningAServerBehindTheDeviceStillWins)
{
    serverClock.offsetMs = -5000;
    open();
    tap(QStringLiteral("b1"), 0);
    pump(milliseconds(1500));
    ASSERT_EQ(status(), ScorecardSyncStatus::synced);
    ASSERT_EQ(ServerClock::offset(), milliseconds(-5000));
    // The device's clock now says five seconds earlier than the first tap was stamped.
    pump(milliseconds(2000));
    tap(QStringLiteral("b1"), 1);
    pump(milliseconds(5000));
    ASSERT_TRUE(storedResult(QStringLiteral("b1")).has_value());
    EXPECT_EQ(storedResult(QStringLiteral("b1"))->value(QStringLiteral("t")), Value(1));
    EXPECT_EQ(engine->state().scorecard.results.find(QStringLiteral("b1"))->tops, 1);
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
}

// --- randomised, against a server that applies the engine's writes --------------------------------

const QString kModelCompetition = QStringLiteral("c1");
const QString kModelUid = QStringLiteral("u1");
const QString kModelPath = QStringLiteral("competitions/c1/scorecards/u1");

class ScorecardUnsentModelTest : public ::testing::Test {
protected:
    using Answer = ScriptedScorecardRepository::Answer;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ServerClock::observe(clock.now(), clock.now());
    }
    void TearDown() override
    {
        engine.reset();
        if (repository) repository->endHeld();
        drainEventsAndWorkers();
        ServerClock::observe(clock.now(), clock.now());
    }

    QString prefsPath() const { return folder.filePath(QStringLiteral("preferences-%1.json").arg(runNumber)); }

    // What the last step queued is delivered (no database here: the repository answers in the test).
    static void turn()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    // A fresh device and server for one run; the last run's app just ends.
    void begin(int run, qint64 serverAhead)
    {
        engine.reset();
        if (repository) repository->endHeld();
        turn();
        store.reset();
        runNumber = run;
        repository = std::make_shared<ScriptedScorecardRepository>();
        repository->answer = Answer::hold;
        serverDoc.reset();
        answered = 0;
        serverAheadMs = serverAhead;
        taps.clear();
        ServerClock::observe(clock.now(), clock.now());
        store = openStore();
        startEngine();
    }
    // The real store on its file; the runs model a killed process, not a lost disk, so the file is
    // written without waiting for the disk (which would take most of the test's time).
    std::shared_ptr<preferences::PreferencesStore> openStore() const
    {
        return preferences::PreferencesStore::open(prefsPath(), [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
                throw preferences::PreferencesWriteError(QStringLiteral("cannot write ") + path);
        });
    }
    // The first thing the new engine hears is the server's copy, unless the test delivers it.
    void startEngine(bool serverCopyFirst = true)
    {
        engine = std::make_shared<ScorecardSyncEngine>(repository, store, ClimberAttemptsArgs{kModelCompetition, kModelUid},
                                                       QStringLiteral("Eva"), std::nullopt);
        engine->start([](const ScorecardSyncState&) {});
        CompetitionEntity competition;
        competition.id = kModelCompetition;
        repository->competitions.add(competition);
        turn();
        if (serverCopyFirst) deliver();
    }

    std::optional<Scorecard> serverCard(bool pending = false) const
    {
        if (!serverDoc) return std::nullopt;
        Scorecard card = Scorecard::fromFirestore(kModelCompetition, kModelUid, *serverDoc);
        card.pendingWrites = pending;
        return card;
    }
    // The server's copy reaches the device.
    void deliver()
    {
        repository->scorecards.add(serverCard());
        turn();
    }
    // The device's own view while its write is still unanswered: the write laid over the server's
    // copy, its server time not known yet.
    void deliverPendingView()
    {
        if (!writeHeld()) return;
        std::optional<ValueMap> view = applied(serverDoc, repository->saves[answered]);
        if (view) view->insert(QStringLiteral("updatedAt"), Value());
        Scorecard card = Scorecard::fromFirestore(kModelCompetition, kModelUid, view.value_or(ValueMap{}));
        card.pendingWrites = true;
        repository->scorecards.add(view ? std::optional<Scorecard>(card) : std::nullopt);
        turn();
    }
    std::optional<ValueMap> applied(const std::optional<ValueMap>& base, const ScriptedScorecardRepository::SavedScorecard& save) const
    {
        // What the repository sends for this write, merge-set as the database does.
        const ValueMap changes =
            save.local.toFirestoreChanges(save.remote ? &*save.remote : nullptr, save.creating, save.unsent);
        firestore::embedded::ApplyContext context;
        context.serverTime = firestore::Timestamp::fromDateTime(clock.now().addMSecs(serverAheadMs));
        return firestore::embedded::applyWrite(base ? &*base : nullptr,
                                               firestore::Write::set(kModelPath, changes, firestore::SetOptions::merge()),
                                               context);
    }
    bool writeHeld() const { return !repository->held.empty(); }
    // Ends the oldest unanswered write: the server applies it or not, and the device hears of it or
    // not (an answer lost on the way).
    void answer(bool reachesServer, bool answerArrives, bool snapshotFirst)
    {
        if (!writeHeld()) return;
        if (reachesServer) serverDoc = applied(serverDoc, repository->saves[answered]);
        ++answered;
        if (reachesServer && snapshotFirst) deliver();
        repository->release(answerArrives);
        turn();
        if (reachesServer && !snapshotFirst) deliver();
    }
    void tapAt(const QString& boulder, std::int64_t failed, bool zone, bool top)
    {
        BoulderAttempt attempt;
        attempt.competitionId = kModelCompetition;
        attempt.boulderId = boulder;
        attempt.climberUid = kModelUid;
        attempt.failedAttempts = failed;
        attempt.zoneAttempts = zone || top ? 1 : 0;
        attempt.tops = top ? 1 : 0;
        if (zone || top) attempt.attemptsToZone = failed + 1;
        if (top) attempt.attemptsToTop = failed + 1;
        engine->updateResult(attempt);
        const HeldResult held = unsentHeldOf(attempt);
        if (held == HeldResult{}) {
            taps.erase(boulder);
        } else {
            taps[boulder] = held;
        }
        turn();
    }
    // Killed once its preferences file holds what it had: unanswered writes end with the process
    // (each reached the server or not), and a new engine starts on the file.
    void killAndRestart(bool heldReachedServer)
    {
        const std::optional<QString> backup = store->getString(scorecardBackupKey(kModelCompetition, kModelUid));
        engine.reset();
        if (writeHeld()) {
            if (heldReachedServer) serverDoc = applied(serverDoc, repository->saves[answered]);
            ++answered;
            // The old engine's write ends (its coroutine holds it until then); its timers find it gone.
            repository->release(false);
        }
        turn();
        store.reset();
        ServerClock::observe(clock.now(), clock.now());
        store = openStore();
        EXPECT_TRUE(store->getString(scorecardBackupKey(kModelCompetition, kModelUid)) == backup) << "the file lost the backup";
        startEngine();
    }
    HeldResults onServer() const { return serverCard() ? unsentHeldOf(serverCard()->results) : HeldResults{}; }

    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    vrex::testing::TemporaryDir folder;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<ScriptedScorecardRepository> repository;
    std::shared_ptr<ScorecardSyncEngine> engine;
    std::optional<ValueMap> serverDoc;
    std::size_t answered = 0;
    qint64 serverAheadMs = 0;
    int runNumber = 0;
    HeldResults taps;
};

TEST_F(ScorecardUnsentModelTest, randomInterleavingsKeepEveryTapOnTheDeviceAndDeliverThemAll)
{
    constexpr int kRuns = 250;
    constexpr int kSteps = 28;
    for (int run = 0; run < kRuns; ++run) {
        std::mt19937 random(static_cast<std::uint32_t>(run) * 2654435761u + 17u);
        const auto pick = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
        // Ahead, even, slightly off and behind, within and beyond what the clock learning ignores.
        static const qint64 kOffsets[] = {0, 1, 2, -1, 700, 2999, 4000, -800, -4000};
        begin(run, kOffsets[pick(std::size(kOffsets))]);
        std::string trail;
        for (int i = 0; i < kSteps && !HasFailure(); ++i) {
            const std::uint32_t action = pick(100);
            if (action < 30) {
                const QString boulder = QStringLiteral("b%1").arg(pick(5) + 1);
                const std::uint32_t kind = pick(5);
                tapAt(boulder, pick(4), kind >= 1, kind >= 3);
                trail += "tap " + boulder.toStdString() + " ";
            } else if (action < 50) {
                // Mostly around the 600 ms debounce, the 1.3 s spacing and the answer's millisecond.
                static const int kAdvances[] = {0, 1, 10, 290, 599, 600, 601, 700, 1300, 2500};
                const int by = kAdvances[pick(std::size(kAdvances))];
                clock.advance(milliseconds(by));
                turn();
                trail += "+" + std::to_string(by) + "ms ";
            } else if (action < 70) {
                answer(true, true, pick(2) == 0);
                trail += "ack ";
            } else if (action < 77) {
                answer(false, false, false);
                trail += "fail ";
            } else if (action < 82) {
                answer(true, false, pick(2) == 0);
                trail += "lost-ack ";
            } else if (action < 92) {
                deliver();
                trail += "snapshot ";
            } else if (action < 96) {
                deliverPendingView();
                trail += "pending-view ";
            } else {
                killAndRestart(pick(2) == 0);
                trail += "kill ";
            }
            ASSERT_EQ(unsentHeldOf(engine->state().scorecard.results), taps)
                << "run " << run << ": the device lost a tap after: " << trail << "\nshows "
                << describeHeld(unsentHeldOf(engine->state().scorecard.results)) << " for " << describeHeld(taps);
        }
        // Online for good: every write is answered until nothing is pending.
        for (int rounds = 0; rounds < 200 && (writeHeld() || engine->state().status != ScorecardSyncStatus::synced); ++rounds) {
            if (writeHeld()) {
                answer(true, true, pick(2) == 0);
            } else {
                clock.advance(milliseconds(1000));
                turn();
            }
        }
        ASSERT_EQ(onServer(), taps) << "run " << run << " after: " << trail << "\nserver " << describeHeld(onServer())
                                    << "\ntaps " << describeHeld(taps) << "\nstatus " << int(engine->state().status)
                                    << " held " << repository->held.size() << " saves " << repository->saves.size();
        ASSERT_EQ(unsentHeldOf(engine->state().scorecard.results), taps) << "run " << run << " after: " << trail;
        ASSERT_EQ(engine->state().status, ScorecardSyncStatus::synced) << "run " << run << " after: " << trail;
        ASSERT_FALSE(store->containsKey(scorecardBackupKey(kModelCompetition, kModelUid))) << "run " << run;
    }
}

TEST_F(ScorecardUnsentModelTest, aViewWithWritesStillPendingIsNotTheServerHoldingATap)
{
    begin(0, 2500);
    tapAt(QStringLiteral("b1"), 1, true, true);
    clock.advance(milliseconds(600));
    turn();
    answer(true, true, true);
    // b2 is stamped before the server's time of b1's write (its clock is ahead).
    tapAt(QStringLiteral("b2"), 2, true, false);
    clock.advance(milliseconds(1300));
    turn();
    ASSERT_TRUE(writeHeld());
    // The screen closes and opens again while b2's write is still out: the new engine first sees the
    // device's view with that write pending, which holds b2; then the write fails and the server's
    // copy lacks b2.
    engine->dispose();
    engine.reset();
    startEngine(false);
    deliverPendingView();
    answer(false, false, false);
    deliver();
    EXPECT_TRUE(engine->state().scorecard.results.contains(QStringLiteral("b2"))) << "the tap left the device";
    for (int i = 0; i < 40 && (writeHeld() || engine->state().status != ScorecardSyncStatus::synced); ++i) {
        if (writeHeld()) {
            answer(true, true, false);
        } else {
            clock.advance(milliseconds(1000));
            turn();
        }
    }
    EXPECT_EQ(onServer(), taps) << describeHeld(onServer());
    EXPECT_EQ(engine->state().status, ScorecardSyncStatus::synced);
}

TEST_F(ScorecardUnsentModelTest, snapshotsDuringTheBackoffDoNotPushTheRetryBack)
{
    begin(0, 0);
    const QDateTime start = clock.now();
    tapAt(QStringLiteral("b1"), 1, true, true);
    clock.advance(milliseconds(600));
    turn();
    ASSERT_TRUE(writeHeld());
    answer(false, false, false);
    // The server's copy keeps coming (another device, the organiser) every 250 ms.
    for (int i = 0; i < 40; ++i) {
        clock.advance(milliseconds(250));
        turn();
        deliver();
    }
    ASSERT_GE(repository->saves.size(), 2u) << "the retry never came";
    // At most 2.5 s after the failure, as any change waits.
    EXPECT_LE(start.msecsTo(repository->saves[1].startedAt), 600 + 2500);
    EXPECT_GE(start.msecsTo(repository->saves[1].startedAt), 600 + 2000) << "sooner than the backoff";
    EXPECT_TRUE(repository->saves[1].unsent.contains(QStringLiteral("b1")));
}

}  // namespace
}  // namespace vrex::testing
