#pragma once

#include "platform/clock/Clock.h"

#include <chrono>
#include <functional>

namespace vrex {

// The "Copied" state of a copy control: on at each copy and off `hold` after the last one, on the
// app's clock; a copy while on restarts the time. The timer is the object's own and goes with it,
// so a closed view leaves none running.
class RouteCopiedState {
public:
    static constexpr std::chrono::milliseconds defaultHold{2000};

    // `onChange` runs whenever the state turns on or off; `stillShown`, asked when the time is up,
    // keeps the state on (and quiet) once the view is no longer shown.
    explicit RouteCopiedState(std::function<void()> onChange, std::function<bool()> stillShown = {},
                              std::chrono::milliseconds hold = defaultHold);

    void copied();
    // Stops the timer; the state stays as it is.
    void cancel() { timer_.cancel(); }
    bool isOn() const { return on_; }

private:
    std::function<void()> onChange_;
    std::function<bool()> stillShown_;
    std::chrono::milliseconds hold_;
    bool on_ = false;
    clock::TimerHandle timer_;
};

}  // namespace vrex
