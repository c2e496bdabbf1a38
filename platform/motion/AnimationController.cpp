/*
 * Moves a value linearly to 0 or 1 through a chain of single-shot timers. forward() and reverse()
 * set the status and hand over to runTo(), which schedules the first tick; each tick schedules the
 * next, and the last one ends the run through setValue(), which settles the status.
 */
#include "platform/motion/AnimationController.h"

#include "platform/motion/MotionSettings.h"

#include <algorithm>
#include <cmath>

namespace vrex::motion {

AnimationController::AnimationController(std::chrono::milliseconds duration,
                                         std::optional<std::chrono::milliseconds> reverseDuration)
    : duration_(duration), reverseDuration_(reverseDuration.value_or(duration))
{
}

// Timer callbacks, and a setValue() or tick() still on the stack, hold their own reference to the
// flag, so they can read it after the controller is gone.
AnimationController::~AnimationController()
{
    *alive_ = false;
}

// A run under way keeps its length, because runMs_ was fixed when it began.
void AnimationController::setDuration(std::chrono::milliseconds forward,
                                      std::optional<std::chrono::milliseconds> reverse)
{
    duration_ = forward;
    reverseDuration_ = reverse.value_or(forward);
}

void AnimationController::forward()
{
    setStatus(Status::Forward);
    runTo(1.0);
}

void AnimationController::reverse()
{
    setStatus(Status::Reverse);
    runTo(0.0);
}

// Leaves value and status alone, so a run stopped midway still reports Forward or Reverse.
void AnimationController::stop()
{
    timer_.cancel();
    ++run_;
    running_ = false;
}

void AnimationController::setValue(double value)
{
    stop();
    value = std::clamp(value, 0.0, 1.0);
    const std::shared_ptr<bool> alive = alive_;
    if (value != value_) {
        value_ = value;
        valueChanged_.notifyListeners();
        if (!*alive) return;
    }
    // The exact comparison holds because clamped values and run targets are exactly 0.0 or 1.0 at
    // the ends; a value in between leaves the status as it was.
    if (value_ == 0.0) setStatus(Status::Dismissed);
    else if (value_ == 1.0) setStatus(Status::Completed);
}

void AnimationController::runTo(double target)
{
    stop();
    const auto full = scaled(target >= value_ ? duration_ : reverseDuration_);
    const double distance = std::abs(target - value_);
    // From 0.25 to 1 at 400 ms the distance is 0.75, so the run takes 300 ms.
    runMs_ = std::llround(static_cast<double>(full.count()) * distance);
    // A duration scaled to 0, or a value already at its target, finishes here; this also keeps
    // runMs_ above 0 where tick() divides by it.
    if (runMs_ <= 0) {
        setValue(target);
        return;
    }
    clock_ = &clock::Clock::current();
    startMs_ = clock_->monotonicMs();
    startValue_ = value_;
    target_ = target;
    running_ = true;
    scheduleTick(run_);
}

void AnimationController::scheduleTick(quint64 run)
{
    // A frame every 16 ms, the last one exactly at the end of the run.
    const std::int64_t remaining = std::max<std::int64_t>(1, runMs_ - (clock_->monotonicMs() - startMs_));
    const auto delay = std::chrono::milliseconds(std::min<std::int64_t>(frameInterval.count(), remaining));
    timer_ = clock_->singleShot(delay, [this, alive = alive_, run] {
        if (*alive && run == run_) tick(run);
    });
}

void AnimationController::tick(quint64 run)
{
    const double progress =
        std::clamp(static_cast<double>(clock_->monotonicMs() - startMs_) / static_cast<double>(runMs_), 0.0, 1.0);
    if (progress >= 1.0) {
        setValue(target_);
        return;
    }
    // Computed from the start of the run, not added up per tick, so a late tick catches up: from
    // 0.5 to 1 at progress 0.4 the value is 0.7.
    value_ = startValue_ + (target_ - startValue_) * progress;
    const std::shared_ptr<bool> alive = alive_;
    valueChanged_.notifyListeners();
    // A listener may have stopped, restarted or destroyed the animation.
    if (*alive && run == run_) scheduleTick(run);
}

void AnimationController::setStatus(Status status)
{
    if (status_ == status) return;
    status_ = status;
    statusChanged_.notifyListeners();
}

}  // namespace vrex::motion
