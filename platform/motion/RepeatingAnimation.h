#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/clock/Clock.h"

#include <chrono>
#include <memory>

namespace vrex::motion {

// A value that runs from 0 towards 1 over a period and starts again at 0, for as long as it runs
// (loaders, spinners). Ticked every frame by the injectable clock. Under a duration scale of 0 it
// does not run at all and stays at 0, so tests with instant motion are left with no timer.
class RepeatingAnimation {
public:
    explicit RepeatingAnimation(std::chrono::milliseconds period);
    ~RepeatingAnimation();
    RepeatingAnimation(const RepeatingAnimation&) = delete;
    RepeatingAnimation& operator=(const RepeatingAnimation&) = delete;

    double value() const { return value_; }
    bool isAnimating() const { return running_; }
    std::chrono::milliseconds period() const { return period_; }

    // Starts a loop from 0 (again, when it runs).
    void start();
    // Stops ticking; the value stays where it is.
    void stop();
    // A changed period applies at once: a running loop starts again from 0 with it.
    void setPeriod(std::chrono::milliseconds period);
    // A changed period without a restart: a running loop goes on from where it is, now at the new
    // pace (a beat that changes with each phase of a workout).
    void retime(std::chrono::milliseconds period);

    // Every change of value().
    ListenerHandle addListener(std::function<void()> listener) { return valueChanged_.addListener(std::move(listener)); }

private:
    void tick();
    void setValue(double value);

    std::chrono::milliseconds period_;
    double value_ = 0;
    bool running_ = false;
    clock::Clock* clock_ = nullptr;
    clock::TimerHandle timer_;
    std::int64_t startMs_ = 0;
    std::int64_t periodMs_ = 0;
    ChangeNotifier valueChanged_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vrex::motion
