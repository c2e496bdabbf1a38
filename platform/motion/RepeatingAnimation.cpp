/*
 * Drives a looping value from one periodic timer, taking the time since startMs_ modulo the
 * period, so late ticks do not make the loop drift. start() fixes the clock, the start time and
 * the scaled period; retime() shifts startMs_ to change the pace without a jump.
 */
#include "platform/motion/RepeatingAnimation.h"

#include "platform/motion/AnimationController.h"
#include "platform/motion/MotionSettings.h"

namespace vrex::motion {

RepeatingAnimation::RepeatingAnimation(std::chrono::milliseconds period) : period_(period) {}

RepeatingAnimation::~RepeatingAnimation()
{
    *alive_ = false;
}

void RepeatingAnimation::start()
{
    stop();
    setValue(0);
    // The duration scale is read here and in retime(), not per tick, so a running loop does not
    // notice a later change of it.
    periodMs_ = scaled(period_).count();
    // tick() takes a remainder by periodMs_, which must therefore be above 0 while the timer runs.
    if (periodMs_ <= 0) return;
    clock_ = &clock::Clock::current();
    startMs_ = clock_->monotonicMs();
    running_ = true;
    timer_ = clock_->periodic(AnimationController::frameInterval, [this, alive = alive_] {
        if (*alive) tick();
    });
}

void RepeatingAnimation::stop()
{
    timer_.cancel();
    running_ = false;
}

void RepeatingAnimation::setPeriod(std::chrono::milliseconds period)
{
    if (period == period_) return;
    period_ = period;
    if (running_) start();
}

void RepeatingAnimation::retime(std::chrono::milliseconds period)
{
    if (period == period_) return;
    period_ = period;
    if (!running_) return;
    const std::int64_t periodMs = scaled(period_).count();
    if (periodMs <= 0) {
        stop();
        return;
    }
    // The same place in the loop, counted back from now at the new period.
    periodMs_ = periodMs;
    // At value 0.25 and a new period of 2000 ms the start moves to 500 ms ago.
    startMs_ = clock_->monotonicMs() - static_cast<std::int64_t>(value_ * static_cast<double>(periodMs_));
}

void RepeatingAnimation::tick()
{
    const std::int64_t elapsed = clock_->monotonicMs() - startMs_;
    // With a period of 1000 ms, 2300 ms after the start gives 0.3; the remainder stays below the
    // period, so 1 itself is not reached.
    setValue(static_cast<double>(elapsed % periodMs_) / static_cast<double>(periodMs_));
}

void RepeatingAnimation::setValue(double value)
{
    if (value == value_) return;
    value_ = value;
    valueChanged_.notifyListeners();
}

}  // namespace vrex::motion
