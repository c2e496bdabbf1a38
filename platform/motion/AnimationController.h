#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/clock/Clock.h"
#include "platform/motion/Curves.h"

#include <chrono>
#include <memory>

namespace vrex::motion {

// A value that runs from 0 to 1 (forward) or back (reverse) over a duration, ticked by the
// injectable clock, so tests move it with a ManualClock or finish it at once with a duration scale
// of 0 (MotionSettings). A run that covers only part of the range takes that part of the duration.
class AnimationController {
public:
    enum class Status { Dismissed, Forward, Reverse, Completed };

    static constexpr std::chrono::milliseconds frameInterval{16};

    explicit AnimationController(std::chrono::milliseconds duration,
                                 std::optional<std::chrono::milliseconds> reverseDuration = std::nullopt);
    ~AnimationController();
    AnimationController(const AnimationController&) = delete;
    AnimationController& operator=(const AnimationController&) = delete;

    double value() const { return value_; }
    Status status() const { return status_; }
    bool isAnimating() const { return running_; }
    // The direction of the last run: reverse after reverse(), forward otherwise.
    bool isReversing() const { return status_ == Status::Reverse || status_ == Status::Dismissed; }

    void forward();
    void reverse();
    // Jumps to a value without animating.
    void setValue(double value);
    void stop();
    void setDuration(std::chrono::milliseconds forward, std::optional<std::chrono::milliseconds> reverse = std::nullopt);

    // Every change of value(); every change of status().
    ListenerHandle addListener(std::function<void()> listener) { return valueChanged_.addListener(std::move(listener)); }
    ListenerHandle addStatusListener(std::function<void()> listener)
    {
        return statusChanged_.addListener(std::move(listener));
    }

private:
    void runTo(double target);
    void scheduleTick(quint64 run);
    void tick(quint64 run);
    void setStatus(Status status);

    std::chrono::milliseconds duration_;
    std::chrono::milliseconds reverseDuration_;
    double value_ = 0;
    Status status_ = Status::Dismissed;

    clock::Clock* clock_ = nullptr;
    clock::TimerHandle timer_;
    std::int64_t startMs_ = 0;
    double startValue_ = 0;
    double target_ = 0;
    std::int64_t runMs_ = 0;
    bool running_ = false;
    // Each run has its own number, so a tick of an earlier run does nothing.
    quint64 run_ = 0;

    ChangeNotifier valueChanged_;
    ChangeNotifier statusChanged_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vrex::motion
