#include "TrainingFixture.h"

#include "features/training/domain/TrainingPreset.h"

namespace vrex::testing {
namespace {

using Phase = TrainingPhase;

class TrainingSessionTest : public TrainingFixture {
protected:
    void load(const QString& id, TrainingDifficulty difficulty = TrainingDifficulty::medium)
    {
        session->loadConfigAndReset(trainingPresetById(id).resolve(difficulty));
        log.clear();
    }
    void runToEnd(std::int64_t limitSeconds)
    {
        for (std::int64_t i = 0; i < limitSeconds * 10 && session->phase() != Phase::finished; ++i) advance(100);
    }
};

TEST_F(TrainingSessionTest, WarmUpRunsPrepareThenOneWorkPhaseWithItsCuesInOrder)
{
    load("warmup", TrainingDifficulty::hard);
    EXPECT_EQ(session->phase(), Phase::idle);
    EXPECT_EQ(session->remaining(), 5);
    EXPECT_EQ(session->totalRemaining(), 305);
    EXPECT_EQ(session->upcomingPhasePreview(), (TrainingPhasePreview{Phase::prepare, 5}));

    start();
    EXPECT_TRUE(session->running());
    EXPECT_EQ(session->phase(), Phase::prepare);
    runToEnd(400);

    EXPECT_EQ(events(), (QStringList{"haptic:selection", "sound:prepare", "haptic:selection", "sound:countdown",
                                     "sound:phase", "haptic:medium", "haptic:selection", "sound:countdown",
                                     "sound:finish", "done", "haptic:vibrate"}));
    EXPECT_EQ(firstAt("haptic:selection", startMs + 1), 1000);  // the cue on the first tick of a 5-s prepare
    EXPECT_EQ(firstAt("sound:countdown"), 1500);
    EXPECT_EQ(firstAt("sound:phase"), 4500);  // half a second before the work phase
    EXPECT_EQ(firstAt("haptic:medium"), 5000);
    EXPECT_EQ(firstAt("sound:countdown", startMs + 2000), 301500);  // 3.5 s before the end
    EXPECT_EQ(firstAt("sound:finish"), 304500);
    EXPECT_EQ(firstAt("done"), 305000);
    EXPECT_EQ(session->phase(), Phase::finished);
    EXPECT_FALSE(session->running());
    EXPECT_EQ(session->totalRemaining(), 0);
    EXPECT_EQ(finishedWorkouts, 1);
    // Closed at creation, at the load and at the end; opened at each phase.
    EXPECT_EQ(segmentsClosed, 3);
    EXPECT_EQ(segmentsOpened, 2);

    // New: back to idle with the full total.
    session->handleActionClick();
    EXPECT_EQ(session->phase(), Phase::idle);
    EXPECT_EQ(session->totalRemaining(), 305);
    EXPECT_EQ(session->remaining(), 5);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(TrainingSessionTest, RepeatersTakeTheirTotalAndEachRestEndsWithBlipThenPhase)
{
    load("hang-repeaters");
    EXPECT_EQ(session->totalRemaining(), 536);
    start();
    runToEnd(600);
    EXPECT_EQ(firstAt("done"), 536000);
    const QStringList sounds = events("sound:");
    EXPECT_EQ(sounds.count("sound:blip"), 15);
    EXPECT_EQ(sounds.count("sound:phase"), 18 + 15 + 2);
    EXPECT_EQ(sounds.count("sound:prepare"), 1);
    EXPECT_EQ(sounds.count("sound:finish"), 1);
    // 3-s rests have no five-second cue: one for the prepare, each work phase and each set break.
    EXPECT_EQ(sounds.count("sound:countdown"), 1 + 18 + 2);
    for (qsizetype i = 0; i < sounds.size(); ++i) {
        if (sounds[i] == "sound:blip") {
            ASSERT_LT(i + 1, sounds.size());
            EXPECT_EQ(sounds[i + 1], "sound:phase");
        }
    }
    const QStringList haptics = events("haptic:");
    EXPECT_EQ(haptics.count("haptic:heavy"), 15);
    EXPECT_EQ(haptics.count("haptic:light"), 2);
    EXPECT_EQ(haptics.count("haptic:medium"), 18);
    EXPECT_EQ(haptics.count("haptic:vibrate"), 1);
    EXPECT_EQ(session->rep(), 6);
    EXPECT_EQ(session->set(), 3);
}

TEST_F(TrainingSessionTest, WorkPhasesFollowDirectlyWithoutRest)
{
    session->loadConfigAndReset(TrainingConfig{1, 2, 0, 3, 1, 0});
    log.clear();
    start();
    runToEnd(20);
    // Each next work phase is heard half a second before its impact is felt.
    EXPECT_EQ(events(), (QStringList{"haptic:selection", "sound:prepare", "haptic:medium", "sound:phase",
                                     "sound:phase", "haptic:medium", "sound:phase", "haptic:medium", "sound:finish",
                                     "done", "haptic:vibrate"}));
    EXPECT_EQ(events("sound:").count("sound:blip"), 0);
    EXPECT_EQ(firstAt("done"), 7000);
}

TEST_F(TrainingSessionTest, PauseAtThreeSecondsLeftResumesFromThreeWithoutASecondCue)
{
    load("warmup");
    start();
    advance(2200);
    ASSERT_EQ(session->remaining(), 3);
    session->handleActionClick();
    EXPECT_TRUE(session->paused());
    EXPECT_FALSE(session->running());
    EXPECT_EQ(segmentsClosed, 3);
    advanceSeconds(60);
    EXPECT_EQ(session->remaining(), 3);
    EXPECT_EQ(session->totalRemaining(), 303);

    session->handleActionClick();
    EXPECT_TRUE(session->running());
    EXPECT_TRUE(session->countdownCued());
    advance(1000);
    EXPECT_EQ(session->remaining(), 2);
    advance(2000);
    EXPECT_EQ(session->phase(), Phase::work);
    EXPECT_EQ(events("sound:").count("sound:countdown"), 1);
    EXPECT_EQ(events("sound:").count("sound:phase"), 1);
    EXPECT_EQ(firstAt("haptic:medium"), 62200 + 3000);
}

TEST_F(TrainingSessionTest, APauseInTheLastSecondForgetsTheEarlySounds)
{
    struct Case {
        std::int64_t pauseAtMs;  // 4000..5000 is the last second of the prepare
        int phaseSoundsHeard;
    };
    // Before the early sound: it is cancelled and the transition plays it. After it: the skip is
    // forgotten, so the transition plays it again.
    for (const Case c : {Case{4200, 1}, Case{4700, 2}}) {
        SCOPED_TRACE(c.pauseAtMs);
        makeSession();
        load("warmup");
        start();
        advance(c.pauseAtMs);
        session->pauseTimer();
        advance(3000);
        session->resumeTimer();
        advance(1000);
        EXPECT_EQ(session->phase(), Phase::work);
        EXPECT_EQ(events("sound:").count("sound:phase"), c.phaseSoundsHeard);
        EXPECT_EQ(firstAt("haptic:medium"), c.pauseAtMs + 3000 + 1000);
    }
}

TEST_F(TrainingSessionTest, SkippingARestIsSilentCountsTheRepAndDropsItsSeconds)
{
    load("hang-repeaters");
    start();
    advance(13000);  // one second into the first rest
    ASSERT_EQ(session->phase(), Phase::rest);
    ASSERT_EQ(session->remaining(), 2);
    const std::int64_t total = session->totalRemaining();
    log.clear();
    session->skipPhase();
    EXPECT_EQ(session->phase(), Phase::work);
    EXPECT_EQ(session->rep(), 2);
    EXPECT_EQ(session->totalRemaining(), total - 2);
    EXPECT_EQ(events(), (QStringList{"haptic:medium"}));
    advance(1000);
    EXPECT_EQ(session->remaining(), 6);
}

TEST_F(TrainingSessionTest, SkippingTheLastWorkFinishesWithoutTheFinishSound)
{
    load("warmup");
    start();
    advance(304600);  // after the early finish sound, and for a paused workout too
    session->pauseTimer();
    log.clear();
    session->skipPhase();
    EXPECT_EQ(session->phase(), Phase::finished);
    EXPECT_EQ(events(), (QStringList{"done", "haptic:vibrate"}));
    EXPECT_EQ(finishedWorkouts, 1);

    makeSession();
    load("hang-max");
    start();
    session->pauseTimer();
    session->skipPhase();  // skipping while paused enters the next phase running
    EXPECT_EQ(session->phase(), Phase::work);
    EXPECT_TRUE(session->running());
    EXPECT_FALSE(session->paused());
    EXPECT_EQ(events("sound:"), (QStringList{"sound:prepare"}));
}

TEST_F(TrainingSessionTest, ZeroSecondPhasesPassOneTurnEachWithTheirSounds)
{
    session->loadConfigAndReset(TrainingConfig{0, 0, 0, 1, 1, 0});
    log.clear();
    EXPECT_EQ(session->totalRemaining(), 0);
    EXPECT_EQ(session->phaseTotal(), 1);
    start();
    // Entered, not yet left: leaving waits for the event loop.
    EXPECT_EQ(session->phase(), Phase::prepare);
    EXPECT_EQ(session->phaseTotal(), 1);
    advance(0);
    EXPECT_EQ(session->phase(), Phase::finished);
    // No second to play "finish" early: it follows the record and the vibration.
    EXPECT_EQ(events(), (QStringList{"haptic:selection", "sound:prepare", "haptic:medium", "sound:phase", "done",
                                     "haptic:vibrate", "sound:finish"}));
    EXPECT_EQ(clock.monotonicMs(), startMs);

    // A 0-s set break between two sets of work is passed the same way.
    makeSession();
    session->loadConfigAndReset(TrainingConfig{0, 1, 0, 1, 2, 0});
    log.clear();
    start();
    advance(2000);
    EXPECT_EQ(session->phase(), Phase::finished);
    EXPECT_EQ(events("haptic:").count("haptic:medium"), 2);
    EXPECT_EQ(events("haptic:").count("haptic:light"), 0);
}

TEST_F(TrainingSessionTest, ThePreviewNamesThePhaseThatFollows)
{
    using P = TrainingPhasePreview;
    struct Case {
        TrainingConfig config;
        std::vector<std::optional<P>> previews;  // at idle, then after each skip until finished
    };
    const Case cases[] = {
        // hang-max at hard: two sets of six, 150-s rests, a 300-s set break.
        {trainingPresetById("hang-max").resolve(TrainingDifficulty::hard),
         {P{Phase::prepare, 5}, P{Phase::work, 10}, P{Phase::rest, 150}, P{Phase::work, 10}, P{Phase::rest, 150},
          P{Phase::work, 10}, P{Phase::rest, 150}, P{Phase::work, 10}, P{Phase::rest, 150}, P{Phase::work, 10},
          P{Phase::rest, 150}, P{Phase::work, 10}, P{Phase::cycleRest, 300}, P{Phase::work, 10}, P{Phase::rest, 150},
          P{Phase::work, 10}, P{Phase::rest, 150}, P{Phase::work, 10}, P{Phase::rest, 150}, P{Phase::work, 10},
          P{Phase::rest, 150}, P{Phase::work, 10}, P{Phase::rest, 150}, P{Phase::work, 10}, std::nullopt,
          std::nullopt}},
        // No prepare, no rest, no set break: work follows work.
        {TrainingConfig{0, 4, 0, 2, 2, 0},
         {P{Phase::work, 4}, P{Phase::work, 4}, P{Phase::work, 4}, P{Phase::work, 4}, P{Phase::work, 4},
          std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        makeSession();
        session->loadConfigAndReset(c.config);
        std::vector<std::optional<P>> seen{session->upcomingPhasePreview()};
        start();
        while (session->phase() != Phase::finished && seen.size() < 100) {
            seen.push_back(session->upcomingPhasePreview());
            session->skipPhase();
        }
        seen.push_back(session->upcomingPhasePreview());
        EXPECT_EQ(seen, c.previews);
    }
}

TEST_F(TrainingSessionTest, HugeTotalsSaturateAndStillCountDown)
{
    constexpr int m = std::numeric_limits<int>::max();
    session->loadConfigAndReset(TrainingConfig{m, m, m, m, m, m});
    EXPECT_EQ(session->totalRemaining(), std::numeric_limits<std::int64_t>::max());
    start();
    advance(3000);
    EXPECT_EQ(session->totalRemaining(), std::numeric_limits<std::int64_t>::max() - 3);
    EXPECT_EQ(session->remaining(), m - 3);
    session->skipPhase();
    EXPECT_GT(session->totalRemaining(), 0);
    EXPECT_EQ(session->remaining(), m);
}

TEST_F(TrainingSessionTest, NothingRunsAfterDispose)
{
    load("hang-repeaters");
    start();
    advance(4200);
    const int closedBefore = segmentsClosed;
    session->dispose();
    EXPECT_EQ(segmentsClosed, closedBefore + 1);
    EXPECT_GE(output.stops, 1);
    log.clear();
    advanceSeconds(3600);
    session->handleActionClick();
    session->skipPhase();
    session->resumeTimer();
    advanceSeconds(60);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(session->phase(), Phase::prepare);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

}  // namespace
}  // namespace vrex::testing
