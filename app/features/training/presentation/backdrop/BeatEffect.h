#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/async/Stream.h"
#include "platform/motion/RepeatingAnimation.h"

#include <chrono>
#include <functional>

namespace vrex {

// The switch and the beat the backdrop and the pulse share: a loop from 0 to 1 over the beat that
// runs while the effect is active and the user has not asked for reduced motion. A changed beat
// keeps a running loop going at its new pace.
class BeatEffect {
public:
    // `changed` runs on every tick and whenever the effect turns on or off.
    BeatEffect(std::chrono::milliseconds beat, std::function<void()> changed);

    void setActive(bool active);
    void setBeat(std::chrono::milliseconds beat);
    // Looks at the reduced-motion setting again (also done on each of its changes).
    void sync();

    // Active and motion not reduced.
    bool on() const { return on_; }
    bool running() const { return loop_.isAnimating(); }
    // 0.5 − 0.5 cos(2πv): 0 at a beat's start and end, 1 in its middle.
    double pulse() const;
    double value() const { return loop_.value(); }

private:
    motion::RepeatingAnimation loop_;
    std::function<void()> changed_;
    ListenerHandle tick_;
    StreamSubscription motionChanges_;
    bool active_ = false;
    bool on_ = false;
};

}  // namespace vrex
