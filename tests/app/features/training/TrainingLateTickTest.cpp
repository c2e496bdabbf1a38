// A thread held up (ManualClock::stall) makes the timer fire late and once for all the intervals it
// missed; the workout still counts every second that fell due, in order, and ends on time.
#include "TrainingFixture.h"

#include "features/training/domain/TrainingPreset.h"

namespace vrex::testing {
namespace {

struct TrainingSnapshot {
    TrainingPhase phase;
    std::int64_t remaining;
    std::int64_t total;
    int rep;
    int set;
    friend bool operator==(const TrainingSnapshot&, const TrainingSnapshot&) = default;
};

class TrainingLateTickTest : public TrainingFixture {
protected:
    TrainingSnapshot snapshot() const
    {
        return {session->phase(), session->remaining(), session->totalRemaining(), session->rep(), session->set()};
    }
    // Runs the config from the start to `untilMs`, either smoothly or with the thread held up for
    // `stallMs` after every `runMs` of free time.
    std::pair<QStringList, TrainingSnapshot> run(const TrainingConfig& config, std::int64_t untilMs,
                                                  std::int64_t runMs, std::int64_t stallMs)
    {
        makeSession();
        session->loadConfigAndReset(config);
        log.clear();
        start();
        while (clock.monotonicMs() - startMs < untilMs) {
            const std::int64_t left = untilMs - (clock.monotonicMs() - startMs);
            const std::int64_t stall = std::min(stallMs, std::max<std::int64_t>(0, left - 1));
            if (stall > 0) clock.stall(std::chrono::milliseconds(stall));
            advance(std::min(runMs, untilMs - (clock.monotonicMs() - startMs)));
        }
        return {events(), snapshot()};
    }
};

TEST_F(TrainingLateTickTest, LateTicksRunEverySecondThatFellDueInOrder)
{
    const TrainingConfig config = trainingPresetById("hang-repeaters").resolve(TrainingDifficulty::medium);
    for (std::int64_t until : {2500, 20300, 191700, 536000}) {
        SCOPED_TRACE(until);
        const auto smooth = run(config, until, 100, 0);
        for (std::int64_t stall : {900, 4000, 17000}) {
            SCOPED_TRACE(stall);
            const auto late = run(config, until, 100, stall);
            EXPECT_EQ(late.first, smooth.first);
            EXPECT_EQ(late.second, smooth.second);
        }
    }
}

TEST_F(TrainingLateTickTest, AnHourWithStallsEndsOnTheDot)
{
    // (10 × 50 + 9 × 10) × 6 + 10 + 5 × 10 = 3,600 s.
    const TrainingConfig hour{10, 50, 10, 10, 6, 10};
    ASSERT_EQ(hour.totalSeconds(), 3600);
    makeSession();
    session->loadConfigAndReset(hour);
    start();
    // 400 ms of free time and 1.6 s held up, again and again.
    for (int i = 0; i < 1799; ++i) {
        advance(400);
        clock.stall(std::chrono::milliseconds(1600));
    }
    advance(1999);
    EXPECT_EQ(clock.monotonicMs() - startMs, 3599999);
    EXPECT_EQ(session->phase(), TrainingPhase::work);
    EXPECT_EQ(session->remaining(), 1);
    EXPECT_EQ(session->totalRemaining(), 1);
    advance(1);
    EXPECT_EQ(session->phase(), TrainingPhase::finished);
    EXPECT_EQ(firstAt("done"), 3600000);
    EXPECT_EQ(finishedWorkouts, 1);
    EXPECT_EQ(events("haptic:").count("haptic:medium"), 60);
    EXPECT_EQ(events("sound:").count("sound:finish"), 1);
}

TEST_F(TrainingLateTickTest, AStallAcrossAZeroSecondPhaseKeepsTheOrder)
{
    // Work of 2 s, set break of 0 s: the stall covers the end of the first set.
    const TrainingConfig config{1, 2, 0, 1, 3, 0};
    const auto smooth = run(config, 7000, 50, 0);
    const auto late = run(config, 7000, 50, 2950);
    EXPECT_EQ(late.first, smooth.first);
    EXPECT_EQ(late.second, smooth.second);
    EXPECT_EQ(late.second.phase, TrainingPhase::finished);
}

}  // namespace
}  // namespace vrex::testing
