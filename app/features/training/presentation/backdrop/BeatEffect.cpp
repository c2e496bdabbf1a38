/*
 * Runs a repeating loop and reports its ticks and on/off switches through one callback. The active
 * flag, the beat and the reduced-motion setting all lead to sync(), which starts or stops the
 * loop.
 */
#include "features/training/presentation/backdrop/BeatEffect.h"

#include "platform/motion/MotionSettings.h"
#include "platform/scopes/ReducedMotion.h"

#include <cmath>
#include <numbers>

namespace vrex {

BeatEffect::BeatEffect(std::chrono::milliseconds beat, std::function<void()> changed)
    : loop_(beat), changed_(std::move(changed))
{
    tick_ = loop_.addListener([this] {
        // Reduced motion asked for while running: the next frame already steps aside.
        if (motion::reducedMotion()) {
            sync();
            return;
        }
        if (changed_) changed_();
    });
    motionChanges_ = scopes::ReducedMotion::changes().listen([this](const bool&) { sync(); });
}

void BeatEffect::setActive(bool active)
{
    active_ = active;
    sync();
}

void BeatEffect::setBeat(std::chrono::milliseconds beat)
{
    loop_.retime(beat);
    sync();
}

void BeatEffect::sync()
{
    const bool on = active_ && !motion::reducedMotion();
    if (on && !loop_.isAnimating()) loop_.start();
    if (!on) loop_.stop();
    // Repeated calls with no change stay silent. on_ is set before the callback because listeners
    // read on() inside it.
    if (on == on_) return;
    on_ = on;
    if (changed_) changed_();
}

double BeatEffect::pulse() const { return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * loop_.value()); }

}  // namespace vrex
