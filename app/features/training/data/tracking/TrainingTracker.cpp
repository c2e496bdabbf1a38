/*
 * Measures running time in segments and adds it to the user's document. Closing a segment moves
 * its whole seconds into trackedSeconds, and a flush takes that total and hands it to a coroutine
 * that puts it back if the write fails. The flushing flag allows one duration write at a time. The
 * state is shared with those coroutines, so a write begun in the destructor can still finish.
 */
#include "features/training/data/tracking/TrainingTracker.h"

#include "core/analytics/Analytics.h"
#include "core/training/KeepAwake.h"
#include "core/training/TrainingNative.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/auth/Auth.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Value.h"

namespace vrex {

namespace {

const QString kDurationField = QStringLiteral("trainingDurationSeconds");
const QString kCompletedField = QStringLiteral("completedTrainings");

QString signedInTrainingUid()
{
    if (!auth::Auth::hasInstance()) return {};
    const std::optional<auth::User> user = auth::Auth::instance().currentUser();
    return user ? user->uid() : QString();
}

}  // namespace

// Shared with the writes in flight, which may finish after the tracker is gone.
struct TrainingTracker::State {
    TrainingTrackerDeps deps;
    std::optional<std::int64_t> segmentStartMs;
    std::int64_t trackedSeconds = 0;
    bool flushing = false;

    // Resolved at each write, so the default instance isn't needed when the tracker is made.
    firestore::Firestore db() const { return deps.db ? *deps.db : firestore::Firestore::instance(); }
};

namespace {

QCoro::Task<> writeTrainingDuration(std::shared_ptr<TrainingTracker::State> state, QString uid, std::int64_t amount)
{
    bool written = false;
    try {
        firestore::ValueMap data{{kDurationField, firestore::FieldValue::increment(amount)}};
        const firestore::DocumentReference document = state->db().doc(QStringLiteral("users/") + uid);
        // Merging leaves the document's other fields alone and creates the document if there is
        // none.
        QCoro::Task<void> write = document.set(data, firestore::SetOptions::merge());
        co_await std::move(write);
        written = true;
    } catch (...) {
        // Kept for the next flush point, without a message.
        state->trackedSeconds += amount;
    }
    state->flushing = false;
    // Follows up only after a success; doing so after a failure would retry in a loop for as long
    // as writes fail. With 30 seconds being written and 12 more counted meanwhile, success starts
    // a second write of 12, while failure leaves 42 for the next flush.
    if (written && state->trackedSeconds > 0) {
        // Seconds counted while the write was in flight.
        const std::int64_t more = state->trackedSeconds;
        state->flushing = true;
        state->trackedSeconds = 0;
        runUnawaited(writeTrainingDuration(state, uid, more));
    }
}

QCoro::Task<> writeCompletedTraining(std::shared_ptr<TrainingTracker::State> state, QString uid)
{
    try {
        firestore::ValueMap data{{kCompletedField, firestore::FieldValue::increment(std::int64_t(1))}};
        const firestore::DocumentReference document = state->db().doc(QStringLiteral("users/") + uid);
        QCoro::Task<void> write = document.set(data, firestore::SetOptions::merge());
        co_await std::move(write);
    } catch (...) {
        // Not retried: one lost count is better than a double one.
    }
}

}  // namespace

TrainingTracker::TrainingTracker(TrainingTrackerDeps deps) : state_(std::make_shared<State>())
{
    // The defaults are filled in before the move into the state, so the other methods call these
    // functions without testing them.
    if (!deps.uid) deps.uid = signedInTrainingUid;
    if (!deps.done) {
        deps.done = [](const QString& presetId, std::int64_t seconds) {
            Analytics::instance().track(kDoneEvent, EventDetails{presetId, EventValue(seconds)});
        };
    }
    if (!deps.nativeActive) deps.nativeActive = TrainingNative::setTrainingActive;
    if (!deps.keepAwake) {
        deps.keepAwake = [](bool on) { on ? KeepAwake::enable() : KeepAwake::disable(); };
    }
    state_->deps = std::move(deps);
}

TrainingTracker::~TrainingTracker()
{
    stopAndFlush();
    state_->deps.keepAwake(false);
    setNativeActive(false);
}

void TrainingTracker::startRunSegment()
{
    // A call on an open segment keeps its first start time, so phases that follow each other are
    // measured as one stretch.
    if (state_->segmentStartMs) return;
    state_->deps.keepAwake(true);
    setNativeActive(true);
    state_->segmentStartMs = clock::Clock::current().monotonicMs();
}

void TrainingTracker::stopRunSegment()
{
    if (!state_->segmentStartMs) return;
    const std::int64_t elapsedMs = clock::Clock::current().monotonicMs() - *state_->segmentStartMs;
    state_->segmentStartMs.reset();
    // Integer division drops the part of a second left over: 61900 ms counts as 61, and a segment
    // under 1000 ms adds nothing.
    const std::int64_t seconds = elapsedMs / 1000;
    if (seconds > 0) state_->trackedSeconds += seconds;
}

void TrainingTracker::flushTrackedDuration()
{
    // During a write the new seconds stay in trackedSeconds, where the running coroutine picks
    // them up when it succeeds.
    if (state_->trackedSeconds <= 0 || state_->flushing) return;
    const QString uid = state_->deps.uid();
    // Returns before anything is taken, so seconds counted while signed out remain for a later
    // flush.
    if (uid.isEmpty()) return;
    // Taken and zeroed before the write starts, so seconds counted meanwhile are neither lost nor
    // written twice.
    state_->flushing = true;
    const std::int64_t amount = state_->trackedSeconds;
    state_->trackedSeconds = 0;
    runUnawaited(writeTrainingDuration(state_, uid, amount));
}

void TrainingTracker::incrementCompletedTrainings()
{
    const QString uid = state_->deps.uid();
    if (uid.isEmpty()) return;
    runUnawaited(writeCompletedTraining(state_, uid));
}

// Unlike reset(), this leaves the display awake and the host's active flag set, as a paused
// workout is still under way.
void TrainingTracker::pause() { stopAndFlush(); }

void TrainingTracker::reset()
{
    stopAndFlush();
    state_->deps.keepAwake(false);
    setNativeActive(false);
}

void TrainingTracker::finish(const QString& presetId)
{
    stopRunSegment();
    // Read after the segment is closed, so its seconds are included, and before the flush, which
    // sets the count to zero. With 90 seconds counted the event gets 90; read one line later it
    // could get 0.
    const std::int64_t seconds = state_->trackedSeconds;
    flushTrackedDuration();
    incrementCompletedTrainings();
    state_->deps.done(presetId, seconds);
    state_->deps.keepAwake(false);
    setNativeActive(false);
}

// Changes only what the host is told; the segment and the display setting stay as they are when
// the user looks at another tab.
void TrainingTracker::tabChanged(int tab, bool workoutActive) { setNativeActive(tab == kTrainingTab && workoutActive); }

// Covers closed segments that no write has taken yet; the open segment and an amount in flight
// aren't part of it.
std::int64_t TrainingTracker::trackedSeconds() const { return state_->trackedSeconds; }

bool TrainingTracker::flushing() const { return state_->flushing; }

bool TrainingTracker::segmentOpen() const { return state_->segmentStartMs.has_value(); }

void TrainingTracker::setNativeActive(bool active) { state_->deps.nativeActive(active); }

// The order matters: the flush sees the last segment's seconds only once that segment is closed.
void TrainingTracker::stopAndFlush()
{
    stopRunSegment();
    flushTrackedDuration();
}

}  // namespace vrex
