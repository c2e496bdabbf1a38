#pragma once

#include "platform/firestore/Firestore.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vrex {

// What the tracker talks to; unset members take the process's own.
struct TrainingTrackerDeps {
    std::optional<firestore::Firestore> db;                               // Firestore::instance()
    std::function<QString()> uid;                                         // Auth's signed-in uid, or ""
    std::function<void(const QString& presetId, std::int64_t seconds)> done;  // Analytics "training_done"
    std::function<void(bool active)> nativeActive;                        // TrainingNative::setTrainingActive
    std::function<void(bool on)> keepAwake;                               // KeepAwake::enable / disable
};

// The time a workout spends in running phases, added to the signed-in climber's
// users/{uid}.trainingDurationSeconds, and the finished workouts counted in completedTrainings, both
// as server-side increments. A run segment is measured on the monotonic clock, so a change of the
// wall clock adds or removes nothing. The timer calls it at phase entry, pause, resume, reset,
// finish, and it ends with the page (destruction flushes). UI thread only.
class TrainingTracker {
public:
    static inline const QString kDoneEvent = QStringLiteral("training_done");
    static constexpr int kTrainingTab = 2;

    explicit TrainingTracker(TrainingTrackerDeps deps = {});
    // The page goes: closes the segment, flushes, lets the display sleep and tells the host.
    ~TrainingTracker();
    TrainingTracker(const TrainingTracker&) = delete;
    TrainingTracker& operator=(const TrainingTracker&) = delete;

    // Phase entry and resume: an open segment runs on across phases. Opening one keeps the display
    // awake and tells the host a workout is active.
    void startRunSegment();
    // Adds the open segment's whole seconds (if any) and closes it.
    void stopRunSegment();
    // Writes the counted seconds; at most one write in flight; nothing without a signed-in user.
    void flushTrackedDuration();
    // Counts one finished workout (a failure is not retried).
    void incrementCompletedTrainings();

    // The timer's moments.
    void pause();
    void reset();
    // Records a finished workout of the preset: the event carries the seconds since the last flush.
    void finish(const QString& presetId);
    // The shell changed tabs: the host hears whether a workout (paused included) runs on the
    // training tab.
    void tabChanged(int tab, bool workoutActive);

    std::int64_t trackedSeconds() const;
    bool flushing() const;
    bool segmentOpen() const;

    struct State;

private:
    void setNativeActive(bool active);
    void stopAndFlush();

    std::shared_ptr<State> state_;
};

}  // namespace vrex
