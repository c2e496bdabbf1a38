#pragma once

#include <chrono>
#include <functional>

namespace vrex::motion {

// Process-wide animation settings.
//
// The duration scale multiplies every animation's duration: 1 in the app, 0 in tests, where every
// animation then completes at the moment it starts.
void setDurationScale(double scale);
double durationScale();
std::chrono::milliseconds scaled(std::chrono::milliseconds duration);

// Whether the user asked for reduced motion. The app's view scopes install the source of the value;
// without one, motion is not reduced.
void setReducedMotionSource(std::function<bool()> source);
bool reducedMotion();

// Sets the duration scale for the lifetime of the guard (tests).
class ScopedDurationScale {
public:
    explicit ScopedDurationScale(double scale) : previous_(durationScale()) { setDurationScale(scale); }
    ~ScopedDurationScale() { setDurationScale(previous_); }
    ScopedDurationScale(const ScopedDurationScale&) = delete;
    ScopedDurationScale& operator=(const ScopedDurationScale&) = delete;

private:
    double previous_;
};

}  // namespace vrex::motion
