/*
 * Drives animations with a hand-moved clock and checks their value, status and leftover timers at
 * chosen moments, while the curves are sampled as plain functions. Where time matters, a
 * ManualClock is installed through a ScopedClock before the animation is built, so time moves on
 * through advance(). The duration scale and the reduced-motion source live outside the animation
 * objects; the scale is bound to a scope, while the source has to be taken out by hand.
 */
#include "platform/clock/Clock.h"
#include "platform/motion/AnimationController.h"
#include "platform/motion/Curves.h"
#include "platform/motion/MotionSettings.h"
#include "platform/motion/RepeatingAnimation.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using vrex::clock::ManualClock;
using vrex::clock::ScopedClock;
using vrex::motion::AnimationController;
using Status = AnimationController::Status;
namespace curves = vrex::motion::curves;

TEST(Curves, startAtZeroEndAtOneAndRise)
{
    const std::vector<std::pair<const char*, vrex::motion::Curve>> all = {
        {"linear", curves::linear},         {"ease", curves::ease},
        {"easeIn", curves::easeIn},         {"easeOut", curves::easeOut},
        {"easeInOut", curves::easeInOut},   {"easeInCubic", curves::easeInCubic},
        {"easeOutCubic", curves::easeOutCubic}, {"fastOutSlowIn", curves::fastOutSlowIn},
        {"decelerate", curves::decelerate}};
    for (const auto& [name, curve] : all) {
        SCOPED_TRACE(name);
        EXPECT_DOUBLE_EQ(curve(0), 0);
        EXPECT_DOUBLE_EQ(curve(1), 1);
        double previous = 0;
        for (int i = 1; i <= 20; ++i) {
            const double v = curve(i / 20.0);
            // The margin of 1e-9 admits rounding noise. Since previous starts at 0, the first
            // sample at 0.05 may not dip below the start either.
            EXPECT_GE(v, previous - 1e-9);
            previous = v;
        }
    }
    // Ease-out runs ahead of linear, ease-in behind it.
    EXPECT_GT(curves::easeOutCubic(0.3), 0.3);
    EXPECT_LT(curves::easeInCubic(0.3), 0.3);
}

TEST(AnimationController, runsOnTheInjectedClockAndReportsItsStatus)
{
    ManualClock clock;
    ScopedClock installed(clock);
    AnimationController animation(200ms, 100ms);
    std::vector<Status> statuses;
    // The listener reads the status back from the controller, so the list holds what status()
    // answers at the moment of the call.
    auto listener = animation.addStatusListener([&] { statuses.push_back(animation.status()); });

    animation.forward();
    EXPECT_TRUE(animation.isAnimating());
    clock.advance(96ms);
    // 96 ms of the 200 ms forward duration is 0.48, and 0.01 of slack stands for 2 ms.
    EXPECT_NEAR(animation.value(), 0.48, 0.01);
    // 96 + 104 reaches exactly the 200 ms, where the value has to be 1.0 itself and not merely
    // close to it.
    clock.advance(104ms);
    EXPECT_DOUBLE_EQ(animation.value(), 1.0);
    EXPECT_FALSE(animation.isAnimating());

    // A reverse from half-way takes half the reverse duration.
    animation.setValue(0.5);
    animation.reverse();
    // From 0.5 the way back takes 50 of the 100 ms, so 48 ms is just short of the end and 48 + 16
    // = 64 ms is past it.
    clock.advance(48ms);
    EXPECT_GT(animation.value(), 0.0);
    clock.advance(16ms);
    EXPECT_DOUBLE_EQ(animation.value(), 0.0);
    // The jump to 0.5 adds no entry of its own between Completed and Reverse.
    EXPECT_EQ(statuses, (std::vector<Status>{Status::Forward, Status::Completed, Status::Reverse, Status::Dismissed}));
}

TEST(AnimationController, aDurationScaleOfZeroCompletesAtOnceAndTwoDoublesTheTime)
{
    ManualClock clock;
    ScopedClock installed(clock);
    {
        // The inner scope ends this scale before the next one is set up, so the two do not
        // overlap.
        vrex::motion::ScopedDurationScale instant(0);
        AnimationController animation(300ms);
        animation.forward();
        EXPECT_EQ(animation.status(), Status::Completed);
        // Completing at once must also leave no timer waiting on the clock.
        EXPECT_EQ(clock.pendingTimers(), 0);
    }
    vrex::motion::ScopedDurationScale slow(2);
    AnimationController animation(100ms);
    animation.forward();
    // A scale of 2 stretches 100 ms to 200 ms: 192 ms is still short of the end, 208 ms is beyond
    // it.
    clock.advance(192ms);
    EXPECT_LT(animation.value(), 1.0);
    clock.advance(16ms);
    EXPECT_EQ(animation.status(), Status::Completed);
}

TEST(MotionSettings, reducedMotionComesFromTheInstalledSource)
{
    EXPECT_FALSE(vrex::motion::reducedMotion());
    bool reduced = true;
    vrex::motion::setReducedMotionSource([&] { return reduced; });
    EXPECT_TRUE(vrex::motion::reducedMotion());
    // The source is asked again on each call: changing the captured variable is enough, with no
    // second installation.
    reduced = false;
    EXPECT_FALSE(vrex::motion::reducedMotion());
    // The installed lambda refers to a local variable, so it has to be replaced before this test
    // returns and that variable is gone.
    vrex::motion::setReducedMotionSource({});
}

TEST(RepeatingAnimation, loopsOverItsPeriodAndRestartsWhenThePeriodChanges)
{
    ManualClock clock;
    ScopedClock installed(clock);
    vrex::motion::RepeatingAnimation loop(1600ms);
    loop.start();
    EXPECT_TRUE(loop.isAnimating());
    clock.advance(800ms);
    EXPECT_DOUBLE_EQ(loop.value(), 0.5);
    clock.advance(1200ms);  // 2000 ms: the second round, a quarter in
    EXPECT_DOUBLE_EQ(loop.value(), 0.25);

    loop.setPeriod(3200ms);  // starts again from 0 at the new pace
    EXPECT_DOUBLE_EQ(loop.value(), 0.0);
    clock.advance(800ms);
    // 800 of 3200 ms is a quarter; at the old period it would have been a half.
    EXPECT_DOUBLE_EQ(loop.value(), 0.25);

    loop.stop();
    clock.advance(800ms);
    EXPECT_DOUBLE_EQ(loop.value(), 0.25);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(RepeatingAnimation, retimeKeepsARunningLoopWhereItIs)
{
    ManualClock clock;
    ScopedClock installed(clock);
    vrex::motion::RepeatingAnimation loop(1600ms);
    loop.start();
    clock.advance(400ms);
    EXPECT_DOUBLE_EQ(loop.value(), 0.25);

    loop.retime(3200ms);  // a quarter in stays a quarter in, at the new pace
    EXPECT_TRUE(loop.isAnimating());
    EXPECT_DOUBLE_EQ(loop.value(), 0.25);
    // The loop goes on from 0.25 and gains 800 / 3200 = 0.25.
    clock.advance(800ms);
    EXPECT_DOUBLE_EQ(loop.value(), 0.5);
    EXPECT_EQ(loop.period(), 3200ms);

    loop.stop();
    loop.retime(800ms);  // a stopped loop only takes the period
    EXPECT_FALSE(loop.isAnimating());
    loop.start();
    // 400 of 800 ms gives 0.5, which shows that start() begins at 0 and does not resume from the
    // 0.5 where the loop stopped.
    clock.advance(400ms);
    EXPECT_DOUBLE_EQ(loop.value(), 0.5);
}

TEST(RepeatingAnimation, doesNotRunUnderAZeroDurationScale)
{
    ManualClock clock;
    ScopedClock installed(clock);
    vrex::motion::ScopedDurationScale instant{0};
    vrex::motion::RepeatingAnimation loop(1600ms);
    loop.start();
    // A controller under this scale jumps to its end, but a loop has no end to jump to: it stays
    // at 0 without a timer.
    EXPECT_FALSE(loop.isAnimating());
    EXPECT_EQ(loop.value(), 0.0);
    EXPECT_EQ(clock.pendingTimers(), 0);
}
