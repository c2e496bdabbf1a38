#pragma once

// The phase machine of a workout: prepare, work, rest between reps, break between sets, finished;
// counted down second by second on the app's clock, with sound and haptic cues at each phase's
// start and near its end, and start, pause, resume, skip, reset and the end of a workout.
//
// Seconds follow the clock's monotonic time, not the number of timer callbacks: when the thread is
// held up, every second that fell due runs late, in order, with its cues, sounds and transitions, so
// a workout that is never paused ends exactly its total after the start.
#include "features/training/domain/TrainingConfig.h"
#include "features/training/domain/TrainingPhase.h"
#include "features/training/domain/TrainingSounds.h"

#include "platform/clock/Clock.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vrex {

// What the session tells its owner. Any may be empty. A hook must not destroy the session while
// it runs (delete it later instead).
struct TrainingSessionHooks {
    // The shown state changed.
    std::function<void()> changed;
    // A stretch of running time begins (a phase is entered or the workout resumes).
    std::function<void()> runSegmentOpened;
    // The running stretch ends and its seconds are to be flushed (pause, reset, finish, dispose).
    std::function<void()> runSegmentClosed;
    // A workout reached its end (also by skipping its last phase); after runSegmentClosed.
    std::function<void()> workoutFinished;
    // The workout is over for the device: keep-awake and the training-active signal go off.
    std::function<void()> trainingEnded;
};

class TrainingSession {
public:
    // The sound output must outlive the session.
    explicit TrainingSession(TrainingSoundOutput& sounds, TrainingSessionHooks hooks = {});
    ~TrainingSession();
    TrainingSession(const TrainingSession&) = delete;
    TrainingSession& operator=(const TrainingSession&) = delete;

    // Stores the normalised config and resets to idle.
    void loadConfigAndReset(const TrainingConfig& config);

    // The main button: New when finished, Pause when running, Start when idle, else Resume.
    void handleActionClick();
    void pauseTimer();
    void resumeTimer();
    // Leaves the current phase without its sounds (its haptic is given). Nothing in idle or finished.
    void skipPhase();
    void fullReset();
    // Ends the session: nothing runs afterwards.
    void dispose();

    const TrainingConfig& config() const { return config_; }
    TrainingPhase phase() const { return phase_; }
    bool running() const { return running_; }
    bool paused() const { return paused_; }
    std::int64_t remaining() const { return remaining_; }
    std::int64_t phaseTotal() const { return phaseTotal_; }
    std::int64_t totalRemaining() const { return totalRemaining_; }
    int rep() const { return rep_; }
    int set() const { return set_; }
    bool countdownCued() const { return countdownCued_; }
    bool disposed() const { return disposed_; }
    // The whole workout of the config in seconds, saturating.
    std::int64_t calcTotal() const { return config_.totalSeconds(); }
    std::optional<TrainingPhasePreview> upcomingPhasePreview() const;

private:
    // Timed work of the machine, each at most once; due times are on the monotonic clock.
    enum class Slot { tick, countdown, earlySound, zeroAdvance };

    void setPhase(TrainingPhase phase, bool silent = false);
    void nextPhase(bool silent = false);
    void tick();
    void finishWorkout(bool silent);
    std::optional<TrainingPhase> nextPhaseForSoundPreview() const;
    QStringList soundKeysForTransition(TrainingPhase next) const;
    void scheduleTransitionSoundsEarly();
    void playSound(const QString& key, bool consumeScheduledSkip = true, bool silent = false);
    void cancelPendingSoundTimers(bool clearScheduledSkips = false);
    void stopAllSounds();
    static void triggerPhaseHaptic(TrainingPhase phase);
    void notifyChanged();

    // The time the current step happened at: the due time of the timed work being run (which may
    // lie in the past after a stall), else now.
    std::int64_t stepTimeMs() const;
    void schedule(Slot slot, std::int64_t dueMs);
    void cancel(Slot slot);
    void arm();
    void dispatch();

    struct Due {
        std::int64_t ms = 0;
        std::uint64_t round = 0;  // the dispatch round that scheduled it
        bool active = false;
    };

    TrainingSoundOutput& sounds_;
    TrainingSessionHooks hooks_;
    clock::Clock& clock_;

    TrainingConfig config_;
    TrainingPhase phase_ = TrainingPhase::idle;
    bool running_ = false;
    bool paused_ = false;
    std::int64_t remaining_ = 0;
    std::int64_t phaseTotal_ = 0;
    std::int64_t totalRemaining_ = 0;
    int rep_ = 1;
    int set_ = 1;
    bool countdownCued_ = false;
    QSet<QString> scheduledSkips_;
    bool disposed_ = false;

    Due due_[4];
    bool zeroAdvanceSilent_ = false;
    QStringList earlyKeys_;
    std::optional<std::int64_t> stepMs_;
    std::uint64_t round_ = 0;
    bool dispatching_ = false;
    std::optional<std::int64_t> armedMs_;
    clock::TimerHandle wake_;
};

}  // namespace vrex
