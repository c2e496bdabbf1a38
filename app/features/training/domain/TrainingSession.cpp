/*
 * Runs one workout as a state machine over timed phases and drives its sounds, haptics and hooks.
 * Timed work sits in four slots that hold due times; a single wake-up is armed for the earliest,
 * and dispatch() runs what is due, then arms again. A tick counts the phase down and at zero moves
 * on through nextPhase() and setPhase(), which fill the slots for the next phase. Sounds for a
 * change play half a second early, and a set of skips stops them from playing again at the change
 * itself. Public calls that schedule work must end with arm(), as schedule() starts no timer.
 */
#include "features/training/domain/TrainingSession.h"

#include "platform/scopes/Haptics.h"

#include <algorithm>

namespace vrex {

namespace {

constexpr std::int64_t kTrainingSecondMs = 1000;
// The countdown sound and a phase's transition sounds come this long after their tick.
constexpr std::int64_t kTrainingSoundLeadMs = 500;

std::int64_t trainingPhaseLength(const TrainingConfig& config, TrainingPhase phase)
{
    switch (phase) {
    case TrainingPhase::prepare: return config.prepare;
    case TrainingPhase::work: return config.work;
    case TrainingPhase::rest: return config.rest;
    case TrainingPhase::cycleRest: return config.setRest;
    case TrainingPhase::idle:
    case TrainingPhase::finished: return 0;
    }
    return 0;
}

}  // namespace

// The reset at the end already calls the hooks and the sound output, so both must be usable before
// the constructor returns.
TrainingSession::TrainingSession(TrainingSoundOutput& sounds, TrainingSessionHooks hooks)
    : sounds_(sounds), hooks_(std::move(hooks)), clock_(clock::Clock::current())
{
    loadConfigAndReset(config_);
}

TrainingSession::~TrainingSession()
{
    dispose();
}

// Loading drops a workout in progress. Passing config_ itself is fine, as normalized() returns a
// new value before the assignment.
void TrainingSession::loadConfigAndReset(const TrainingConfig& config)
{
    if (disposed_) return;
    config_ = config.normalized();
    fullReset();
}

// One button, four meanings: reset when finished, pause when running, start when idle, resume when
// paused. finished and running must be tested before the last branch, which takes each other phase
// as paused.
void TrainingSession::handleActionClick()
{
    if (disposed_) return;
    if (phase_ == TrainingPhase::finished) {
        fullReset();
    } else if (running_) {
        pauseTimer();
    } else if (phase_ == TrainingPhase::idle) {
        setPhase(TrainingPhase::prepare);
    } else {
        resumeTimer();
    }
    // setPhase() only fills slots, so a start from idle would never tick without this.
    arm();
}

void TrainingSession::pauseTimer()
{
    if (disposed_ || !running_) return;
    cancel(Slot::tick);
    cancel(Slot::zeroAdvance);
    // The skips go too: sounds played early are stopped on the next line, so they must be allowed
    // to play again at the change after a resume.
    cancelPendingSoundTimers(true);
    stopAllSounds();
    if (hooks_.runSegmentClosed) hooks_.runSegmentClosed();
    running_ = false;
    paused_ = true;
    notifyChanged();
    arm();
}

void TrainingSession::resumeTimer()
{
    if (disposed_ || !paused_) return;
    cancel(Slot::tick);
    running_ = true;
    paused_ = false;
    notifyChanged();
    if (hooks_.runSegmentOpened) hooks_.runSegmentOpened();
    cancelPendingSoundTimers(true);
    // A paused phase resumes at the start of a fresh second.
    if (remaining_ > 0) {
        // The part of a second that had passed before the pause is counted again: paused 0.7 s
        // after a tick, the next tick still comes a full second after the resume.
        schedule(Slot::tick, stepTimeMs() + kTrainingSecondMs);
    } else {
        // Reached when the pause fell within a 0-s phase that had not yet advanced.
        zeroAdvanceSilent_ = false;
        schedule(Slot::zeroAdvance, stepTimeMs());
    }
    arm();
}

void TrainingSession::skipPhase()
{
    if (disposed_ || phase_ == TrainingPhase::idle || phase_ == TrainingPhase::finished) return;
    // Skips must be cleared here, because the silent change below would not use them up and they
    // would mute a later sound.
    cancelPendingSoundTimers(true);
    // The rest of the phase leaves the workout's total as well: with 7 s left of 100, the total
    // drops to 93.
    totalRemaining_ = std::max<std::int64_t>(0, totalRemaining_ - remaining_);
    notifyChanged();
    nextPhase(true);
    arm();
}

void TrainingSession::fullReset()
{
    if (disposed_) return;
    // This hook can run twice for one workout, at the finish and again at the reset after it.
    if (hooks_.trainingEnded) hooks_.trainingEnded();
    cancelPendingSoundTimers(true);
    stopAllSounds();
    if (hooks_.runSegmentClosed) hooks_.runSegmentClosed();
    cancel(Slot::tick);
    cancel(Slot::zeroAdvance);
    phase_ = TrainingPhase::idle;
    running_ = false;
    paused_ = false;
    rep_ = 1;
    set_ = 1;
    remaining_ = config_.prepare;
    // At least 1, so a phase of 0 s never reports a total of zero.
    phaseTotal_ = std::max<std::int64_t>(config_.prepare, 1);
    totalRemaining_ = calcTotal();
    countdownCued_ = false;
    notifyChanged();
    arm();
}

void TrainingSession::dispose()
{
    if (disposed_) return;
    if (hooks_.trainingEnded) hooks_.trainingEnded();
    cancelPendingSoundTimers(true);
    stopAllSounds();
    if (hooks_.runSegmentClosed) hooks_.runSegmentClosed();
    // Set only after the calls above, since playSound() and the other guarded methods do nothing
    // once it is true.
    disposed_ = true;
    for (Due& due : due_) due.active = false;
    armedMs_.reset();
    // The wake-up's callback holds this object's pointer, so it must not outlive the session.
    wake_.cancel();
}

// Follows the same branches as nextPhase() without changing state, and the two must agree, since
// the early sounds are chosen from this. No value means that nothing comes after the current
// phase.
std::optional<TrainingPhasePreview> TrainingSession::upcomingPhasePreview() const
{
    const TrainingConfig& c = config_;
    switch (phase_) {
    case TrainingPhase::finished: return std::nullopt;
    case TrainingPhase::idle:
        if (c.prepare > 0) return TrainingPhasePreview{TrainingPhase::prepare, c.prepare};
        return TrainingPhasePreview{TrainingPhase::work, c.work};
    case TrainingPhase::prepare: return TrainingPhasePreview{TrainingPhase::work, c.work};
    case TrainingPhase::work:
        if (rep_ < c.reps) {
            if (c.rest > 0) return TrainingPhasePreview{TrainingPhase::rest, c.rest};
            return TrainingPhasePreview{TrainingPhase::work, c.work};
        }
        if (set_ >= c.sets) return std::nullopt;
        if (c.setRest > 0) return TrainingPhasePreview{TrainingPhase::cycleRest, c.setRest};
        return TrainingPhasePreview{TrainingPhase::work, c.work};
    case TrainingPhase::rest:
    case TrainingPhase::cycleRest: return TrainingPhasePreview{TrainingPhase::work, c.work};
    }
    return std::nullopt;
}

// Enters a phase and starts its countdown. State is updated before the hooks run, so they see the
// new phase. Silent suppresses sounds only; haptics and hooks still run.
void TrainingSession::setPhase(TrainingPhase phase, bool silent)
{
    if (disposed_) return;
    // Skips are kept, so sounds already played early are not repeated.
    cancelPendingSoundTimers(false);
    if (phase == TrainingPhase::finished) {
        finishWorkout(silent);
        return;
    }
    cancel(Slot::tick);
    cancel(Slot::zeroAdvance);
    const std::int64_t length = trainingPhaseLength(config_, phase);
    phase_ = phase;
    remaining_ = length;
    phaseTotal_ = std::max<std::int64_t>(length, 1);
    running_ = true;
    paused_ = false;
    countdownCued_ = false;
    notifyChanged();
    if (hooks_.runSegmentOpened) hooks_.runSegmentOpened();
    triggerPhaseHaptic(phase);
    if (phase == TrainingPhase::prepare) {
        playSound(trainingSoundKeys::prepare, true, silent);
    } else if (phase == TrainingPhase::work || phase == TrainingPhase::rest || phase == TrainingPhase::cycleRest) {
        playSound(trainingSoundKeys::phase, true, silent);
    }
    if (length > 0) {
        schedule(Slot::tick, stepTimeMs() + kTrainingSecondMs);
    } else {
        // A phase of 0 s is entered and left on the next turn of the event loop.
        zeroAdvanceSilent_ = silent;
        schedule(Slot::zeroAdvance, stepTimeMs());
    }
}

// rep_ and set_ move on when a break ends, not when it starts, so during a rest rep_ is still the
// rep just done. Breaks of 0 s are passed over here and the counter moves at once. With 5 reps
// there are 4 rests, as the fifth work phase goes on to the set check.
void TrainingSession::nextPhase(bool silent)
{
    if (disposed_) return;
    const TrainingConfig& c = config_;
    switch (phase_) {
    case TrainingPhase::prepare:
        rep_ = 1;
        set_ = 1;
        setPhase(TrainingPhase::work, silent);
        return;
    case TrainingPhase::work:
        if (rep_ < c.reps) {
            if (c.rest >= 1) {
                setPhase(TrainingPhase::rest, silent);
            } else {
                ++rep_;
                setPhase(TrainingPhase::work, silent);
            }
        } else if (set_ < c.sets) {
            if (c.setRest >= 1) {
                setPhase(TrainingPhase::cycleRest, silent);
            } else {
                ++set_;
                rep_ = 1;
                setPhase(TrainingPhase::work, silent);
            }
        } else {
            setPhase(TrainingPhase::finished, silent);
        }
        return;
    case TrainingPhase::rest:
        playSound(trainingSoundKeys::blip, true, silent);
        ++rep_;
        setPhase(TrainingPhase::work, silent);
        return;
    case TrainingPhase::cycleRest:
        ++set_;
        rep_ = 1;
        setPhase(TrainingPhase::work, silent);
        return;
    case TrainingPhase::idle:
    case TrainingPhase::finished: return;
    }
}

void TrainingSession::tick()
{
    if (disposed_) return;
    if (remaining_ <= 0) {
        nextPhase();
        return;
    }
    // In a 10 s phase this holds at the tick 6 s in, so the countdown sounds at 6.5 s, 3.5 s
    // before the end. Phases shorter than 5 s never get it.
    if (remaining_ == 5 && !countdownCued_) {
        countdownCued_ = true;
        scopes::Haptics::selectionClick();
        cancel(Slot::countdown);
        schedule(Slot::countdown, stepTimeMs() + kTrainingSoundLeadMs);
    }
    remaining_ = std::max<std::int64_t>(0, remaining_ - 1);
    totalRemaining_ = std::max<std::int64_t>(0, totalRemaining_ - 1);
    notifyChanged();
    // In a 10 s phase this is the tick at 9 s, so the sounds start at 9.5 s. A 1 s phase goes
    // straight from 1 to 0 and its change is heard without the lead.
    if (remaining_ == 1) scheduleTransitionSoundsEarly();
    if (remaining_ == 0) nextPhase();
}

// The hooks run while phase_ still names the last phase and running_ is unchanged. A skipped last
// phase also ends here and still reports the workout as finished; only its sound is left out.
void TrainingSession::finishWorkout(bool silent)
{
    cancelPendingSoundTimers(false);
    cancel(Slot::tick);
    cancel(Slot::zeroAdvance);
    if (hooks_.runSegmentClosed) hooks_.runSegmentClosed();
    if (hooks_.workoutFinished) hooks_.workoutFinished();
    if (hooks_.trainingEnded) hooks_.trainingEnded();
    scopes::Haptics::vibrate();
    playSound(trainingSoundKeys::finish, true, silent);
    phase_ = TrainingPhase::finished;
    remaining_ = 0;
    running_ = false;
    paused_ = false;
    notifyChanged();
}

std::optional<TrainingPhase> TrainingSession::nextPhaseForSoundPreview() const
{
    if (const auto preview = upcomingPhasePreview()) return preview->phase;
    // The preview has no value after the last work phase, yet that change has a sound, so it is
    // named here.
    if (phase_ == TrainingPhase::work && rep_ >= config_.reps && set_ >= config_.sets) return TrainingPhase::finished;
    return std::nullopt;
}

// Must list just the keys that nextPhase() and setPhase() play for the same change. An extra key
// would leave a skip behind that mutes a later sound.
QStringList TrainingSession::soundKeysForTransition(TrainingPhase next) const
{
    switch (next) {
    case TrainingPhase::finished: return {trainingSoundKeys::finish};
    case TrainingPhase::prepare: return {trainingSoundKeys::prepare};
    case TrainingPhase::work:
        if (phase_ == TrainingPhase::rest) return {trainingSoundKeys::blip, trainingSoundKeys::phase};
        return {trainingSoundKeys::phase};
    case TrainingPhase::rest:
    case TrainingPhase::cycleRest: return {trainingSoundKeys::phase};
    case TrainingPhase::idle: return {};
    }
    return {};
}

void TrainingSession::scheduleTransitionSoundsEarly()
{
    const auto next = nextPhaseForSoundPreview();
    if (!next) return;
    earlyKeys_ = soundKeysForTransition(*next);
    if (earlyKeys_.isEmpty()) return;
    cancel(Slot::earlySound);
    schedule(Slot::earlySound, stepTimeMs() + kTrainingSoundLeadMs);
}

void TrainingSession::playSound(const QString& key, bool consumeScheduledSkip, bool silent)
{
    if (silent || disposed_) return;
    // A skip is used up by one play, so the same key sounds again at the next change.
    if (consumeScheduledSkip && scheduledSkips_.remove(key)) return;
    sounds_.play(key);
}

void TrainingSession::cancelPendingSoundTimers(bool clearScheduledSkips)
{
    cancel(Slot::earlySound);
    cancel(Slot::countdown);
    if (clearScheduledSkips) scheduledSkips_.clear();
}

void TrainingSession::stopAllSounds()
{
    sounds_.stopAll();
}

void TrainingSession::triggerPhaseHaptic(TrainingPhase phase)
{
    switch (phase) {
    case TrainingPhase::prepare: scopes::Haptics::selectionClick(); break;
    case TrainingPhase::work: scopes::Haptics::mediumImpact(); break;
    case TrainingPhase::rest: scopes::Haptics::heavyImpact(); break;
    case TrainingPhase::cycleRest: scopes::Haptics::lightImpact(); break;
    case TrainingPhase::idle:
    case TrainingPhase::finished: break;
    }
}

void TrainingSession::notifyChanged()
{
    if (hooks_.changed) hooks_.changed();
}

std::int64_t TrainingSession::stepTimeMs() const
{
    // During dispatch this is the time the event was due, not the current time, so delays do not
    // add up: a tick due at 2000 ms but run at 2030 sets the next for 3000.
    return stepMs_ ? *stepMs_ : clock_.monotonicMs();
}

// Each slot holds one event, so scheduling again replaces the earlier time. The round records
// which dispatch turn made the entry.
void TrainingSession::schedule(Slot slot, std::int64_t dueMs)
{
    Due& due = due_[static_cast<int>(slot)];
    due.ms = dueMs;
    due.round = round_;
    due.active = true;
}

void TrainingSession::cancel(Slot slot)
{
    due_[static_cast<int>(slot)].active = false;
}

void TrainingSession::arm()
{
    // Within a dispatch the slots are still changing; dispatch() arms once at its end.
    if (dispatching_ || disposed_) return;
    std::optional<std::int64_t> earliest;
    for (const Due& due : due_) {
        if (due.active && (!earliest || due.ms < *earliest)) earliest = due.ms;
    }
    if (!earliest) {
        armedMs_.reset();
        wake_.cancel();
        return;
    }
    // The running wake-up already fits, so repeated calls cost no new timer.
    if (armedMs_ == earliest && wake_.isActive()) return;
    armedMs_ = earliest;
    const std::int64_t delay = std::max<std::int64_t>(0, *earliest - clock_.monotonicMs());
    wake_ = clock_.singleShot(std::chrono::milliseconds(delay), [this] { dispatch(); });
}

void TrainingSession::dispatch()
{
    if (disposed_) return;
    armedMs_.reset();
    dispatching_ = true;
    // Raised before the loop, so entries made outside a dispatch carry an older round and may run
    // now.
    const std::uint64_t round = ++round_;
    // Catches up after a late wake-up by running due events one by one in order of due time. After
    // a 3 s stall, the missed ticks each run with their own time.
    while (!disposed_) {
        const std::int64_t now = clock_.monotonicMs();
        int best = -1;
        for (int i = 0; i < 4; ++i) {
            const Due& due = due_[i];
            if (!due.active || due.ms > now) continue;
            if (best < 0 || due.ms < due_[best].ms) best = i;
        }
        if (best < 0) break;
        // A 0-s phase entered during this turn waits for the next one, and nothing after it runs first.
        if (static_cast<Slot>(best) == Slot::zeroAdvance && due_[best].round == round) break;
        const std::int64_t at = due_[best].ms;
        due_[best].active = false;
        stepMs_ = at;
        switch (static_cast<Slot>(best)) {
        case Slot::tick:
            // The next tick is set before tick() runs, so that a phase change or finish inside it
            // can replace or cancel it.
            schedule(Slot::tick, at + kTrainingSecondMs);
            tick();
            break;
        case Slot::countdown: playSound(trainingSoundKeys::countdown); break;
        case Slot::earlySound: {
            const QStringList keys = earlyKeys_;
            for (const QString& key : keys) {
                // Marks the key before the change comes; playing with false leaves the mark for
                // setPhase(), nextPhase() or finishWorkout() to use up.
                scheduledSkips_.insert(key);
                playSound(key, false);
            }
            break;
        }
        case Slot::zeroAdvance: nextPhase(zeroAdvanceSilent_); break;
        }
    }
    // From here on, button presses schedule from the live clock again.
    stepMs_.reset();
    dispatching_ = false;
    arm();
}

}  // namespace vrex
