// The workout tracker on the embedded backend with the app's rules and the manual clock: run
// segments, the single write in flight and its failure, no user, the order at the finish and the
// two counters on the climber's document.
#include "features/training/data/tracking/TrainingTracker.h"

#include "tests/app/core/services/ServicesFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// One call of the tracker's done callback, kept so that a test can check how often it came and
// with what.
struct DoneEvent {
    QString presetId;
    std::int64_t seconds = 0;
};

// Signs in one user and records what the tracker reports through its callbacks, in call order.
// Time moves only when a test advances the clock, and stored results are read after settle().
class TrainingTrackerTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        me = signInAs(QStringLiteral("jana"));
    }

    // The callbacks capture the fixture, so the tracker must not outlive it. The user id is looked
    // up at each call rather than copied, which lets a test clear or restore uid while the tracker
    // lives; every new tracker starts with the signed-in user.
    std::unique_ptr<TrainingTracker> makeTracker()
    {
        TrainingTrackerDeps deps;
        deps.db = db();
        deps.uid = [this] { return uid; };
        deps.done = [this](const QString& presetId, std::int64_t seconds) { events.push_back({presetId, seconds}); };
        deps.nativeActive = [this](bool active) { native.push_back(active); };
        deps.keepAwake = [this](bool on) { awake.push_back(on); };
        uid = me;
        return std::make_unique<TrainingTracker>(std::move(deps));
    }

    // Reads the document of me, not of uid, so it still works while a test has no current user. A
    // missing document or field counts as 0, but a value of another type gives -1, so it can't
    // pass for an untouched counter.
    std::int64_t counter(const char* field)
    {
        const std::optional<ValueMap> data = stored(QStringLiteral("users/") + me);
        if (!data) return 0;
        const Value* value = data->find(QString::fromLatin1(field));
        if (!value) return 0;
        const std::int64_t* number = value->getIf<std::int64_t>();
        return number ? *number : -1;
    }
    std::int64_t duration() { return counter("trainingDurationSeconds"); }
    std::int64_t completed() { return counter("completedTrainings"); }

    // Several rounds, because handling one round of events can queue more, such as the write that
    // follows a finished one.
    void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    QString me;
    QString uid;
    std::vector<DoneEvent> events;
    std::vector<bool> native;
    std::vector<bool> awake;
};

TEST_F(TrainingTrackerTest, SegmentsAcrossAPauseAddOnlyRunningSeconds)
{
    auto tracker = makeTracker();
    tracker->startRunSegment();
    clock.advance(10'000ms);
    tracker->pause();
    settle();
    EXPECT_EQ(duration(), 10);
    clock.advance(60'000ms);  // paused time is never counted
    tracker->startRunSegment();
    clock.advance(5'999ms);  // the fraction is dropped
    // Closes the open segment and flushes it without a pause before: 5 whole seconds on top of the
    // 10 already stored.
    tracker->reset();
    settle();
    EXPECT_EQ(duration(), 15);
    EXPECT_EQ(tracker->trackedSeconds(), 0);
    EXPECT_FALSE(tracker->flushing());
}

// The second start must leave the open segment alone. Were it closed and reopened with fractions
// dropped, 3.5 s twice would give 3 + 3 = 6 instead of 7.
TEST_F(TrainingTrackerTest, AnOpenSegmentRunsOnAcrossPhaseEntries)
{
    auto tracker = makeTracker();
    tracker->startRunSegment();
    clock.advance(3'500ms);
    tracker->startRunSegment();  // the next phase
    clock.advance(3'500ms);
    tracker->stopRunSegment();
    EXPECT_EQ(tracker->trackedSeconds(), 7);
    // Opened once: one keep-awake and one native signal.
    EXPECT_EQ(awake, std::vector<bool>({true}));
    EXPECT_EQ(native, std::vector<bool>({true}));
}

// Segments are measured on the monotonic time, so setting the wall clock an hour forward or two
// hours back in the middle of one leaves 4 + 1 and then 2 more seconds.
TEST_F(TrainingTrackerTest, AWallClockChangeAddsNothing)
{
    auto tracker = makeTracker();
    tracker->startRunSegment();
    clock.advance(4'000ms);
    clock.setNow(clock.now().addSecs(3600));
    clock.advance(1'000ms);
    tracker->stopRunSegment();
    EXPECT_EQ(tracker->trackedSeconds(), 5);
    tracker->startRunSegment();
    clock.setNow(clock.now().addSecs(-7200));
    clock.advance(2'000ms);
    tracker->stopRunSegment();
    EXPECT_EQ(tracker->trackedSeconds(), 7);
}

TEST_F(TrainingTrackerTest, OneWriteInFlightAndSecondsCountedMeanwhileFollow)
{
    seed(QStringLiteral("users/") + me, ValueMap{{"trainingDurationSeconds", std::int64_t(100)}});
    auto tracker = makeTracker();
    tracker->startRunSegment();
    clock.advance(8'000ms);
    tracker->pause();
    // No events have been handled since the pause, so the write is still open; its 8 seconds have
    // already left the tracked count.
    EXPECT_TRUE(tracker->flushing());
    EXPECT_EQ(tracker->trackedSeconds(), 0);
    // While the write is in flight: counted, not written a second time.
    tracker->startRunSegment();
    clock.advance(3'000ms);
    tracker->pause();
    EXPECT_EQ(tracker->trackedSeconds(), 3);
    // No further flush is asked for: the end of the first write sends the 3 waiting seconds
    // itself, giving 100 + 8 + 3.
    settle();
    EXPECT_FALSE(tracker->flushing());
    EXPECT_EQ(tracker->trackedSeconds(), 0);
    EXPECT_EQ(duration(), 111);
}

TEST_F(TrainingTrackerTest, AFailedWriteKeepsTheSecondsForTheNextFlush)
{
    // A stored profile the rules refuse to keep (a presence flag of the wrong type) fails every write.
    seed(QStringLiteral("users/") + me, ValueMap{{"isOnline", QStringLiteral("yes")}});
    auto tracker = makeTracker();
    tracker->startRunSegment();
    clock.advance(12'000ms);
    tracker->pause();
    settle();
    EXPECT_FALSE(tracker->flushing());
    // The seconds taken out for the write are put back when it fails.
    EXPECT_EQ(tracker->trackedSeconds(), 12);
    EXPECT_EQ(duration(), 0);

    // With a profile the rules accept, the next flush carries both parts: 12 + 2 = 14.
    seed(QStringLiteral("users/") + me, ValueMap{{"isOnline", false}});
    tracker->startRunSegment();
    clock.advance(2'000ms);
    tracker->pause();
    settle();
    EXPECT_EQ(duration(), 14);
    EXPECT_EQ(tracker->trackedSeconds(), 0);
}

TEST_F(TrainingTrackerTest, NoUserWritesNothingAndKeepsTheSeconds)
{
    auto tracker = makeTracker();
    // Has to come after makeTracker(), which sets uid.
    uid.clear();
    tracker->startRunSegment();
    clock.advance(9'000ms);
    tracker->finish(QStringLiteral("hang-max"));
    settle();
    EXPECT_FALSE(exists(QStringLiteral("users/") + me));
    EXPECT_EQ(tracker->trackedSeconds(), 9);
    // The done event doesn't depend on a user or on a write.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].seconds, 9);

    uid = me;
    tracker->pause();  // a later flush point of the same page writes them
    settle();
    EXPECT_EQ(duration(), 9);
    // Only the seconds wait for a later flush; the finish made without a user is not counted
    // afterwards.
    EXPECT_EQ(completed(), 0);
}

TEST_F(TrainingTrackerTest, FinishCountsTheWorkoutAndSendsTheSecondsSinceTheLastFlush)
{
    auto tracker = makeTracker();
    tracker->startRunSegment();
    clock.advance(20'000ms);
    tracker->pause();
    settle();
    tracker->startRunSegment();
    clock.advance(285'400ms);
    tracker->finish(QStringLiteral("warmup"));
    settle();
    EXPECT_EQ(duration(), 305);
    EXPECT_EQ(completed(), 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].presetId, QStringLiteral("warmup"));
    // The event carries just the part after the pause, 285.4 s cut to 285, while the stored
    // duration has both parts: 20 + 285 = 305.
    EXPECT_EQ(events[0].seconds, 285);
    EXPECT_FALSE(tracker->segmentOpen());
    EXPECT_EQ(awake.back(), false);
    EXPECT_EQ(native.back(), false);

    // A second workout adds up on the server.
    tracker->startRunSegment();
    clock.advance(10'000ms);
    tracker->finish(QStringLiteral("warmup"));
    settle();
    EXPECT_EQ(duration(), 315);
    EXPECT_EQ(completed(), 2);
}

TEST_F(TrainingTrackerTest, LeavingThePageFlushesTheOpenSegment)
{
    auto tracker = makeTracker();
    tracker->startRunSegment();
    clock.advance(42'000ms);
    // This is the reset of the unique_ptr, not the tracker's own reset(): it destroys the tracker.
    // The write started on the way out must still complete in settle(), with no tracker left.
    tracker.reset();
    settle();
    EXPECT_EQ(duration(), 42);
    EXPECT_EQ(awake, std::vector<bool>({true, false}));
    EXPECT_EQ(native, std::vector<bool>({true, false}));
}

// A pause ends the run segment but not the keep-awake; only the reset releases it, so the display
// stays on while the user rests.
TEST_F(TrainingTrackerTest, APauseKeepsTheDisplayAwake)
{
    auto tracker = makeTracker();
    tracker->startRunSegment();
    clock.advance(1'000ms);
    tracker->pause();
    EXPECT_EQ(awake, std::vector<bool>({true}));
    tracker->reset();
    EXPECT_EQ(awake, std::vector<bool>({true, false}));
}

// True is sent only for tab 2 with an active workout. The other cases must send false rather than
// nothing, so the host hears about every change.
TEST_F(TrainingTrackerTest, TabChangesTellTheHostWhetherAWorkoutRunsOnTheTrainingTab)
{
    struct Case {
        int tab;
        bool workoutActive;
        bool sent;
    };
    const Case cases[] = {{2, true, true}, {0, true, false}, {3, true, false}, {2, false, false}, {4, false, false}};
    auto tracker = makeTracker();
    for (const Case& c : cases) {
        // Each case is compared with a list of one, so signals from the case before must be gone.
        native.clear();
        tracker->tabChanged(c.tab, c.workoutActive);
        EXPECT_EQ(native, std::vector<bool>({c.sent})) << c.tab << " " << c.workoutActive;
    }
}

}  // namespace
}  // namespace vrex::testing
