/*
 * Checks a hand-driven clock whose time moves when a test calls advance or stall, so timer
 * behaviour can be pinned to the millisecond without real waiting. Callbacks record values or
 * clock readings into locals captured by reference, and the expectations compare those records
 * after each step. Timer handles own their timers, so a test keeps the handle in a variable for as
 * long as the timer should live. The installed-clock test covers the process-wide current clock
 * instead.
 */
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using vrex::clock::Clock;
using vrex::clock::ManualClock;
using vrex::clock::ScopedClock;
using vrex::clock::TimerHandle;

TEST(ManualClock, timersFireInDueOrderWhenTimeAdvances)
{
    ManualClock clock;
    std::vector<int> fired;
    auto late = clock.singleShot(300ms, [&] { fired.push_back(3); });
    auto early = clock.singleShot(100ms, [&] { fired.push_back(1); });
    // Due at the same moment as the timer before it, so the order of starting decides: 1 before 2.
    auto sameTimeSecond = clock.singleShot(100ms, [&] { fired.push_back(2); });
    clock.advance(99ms);
    EXPECT_TRUE(fired.empty());
    // 99 + 201 = 300 lands exactly on the late timer's due time, and a timer due at that instant
    // fires.
    clock.advance(201ms);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(clock.monotonicMs(), 300);
}

TEST(ManualClock, droppedHandleCancels)
{
    ManualClock clock;
    int fired = 0;
    {
        auto handle = clock.singleShot(10ms, [&] { ++fired; });
        EXPECT_TRUE(handle.isActive());
    }
    clock.advance(1s);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(ManualClock, periodicTimerRepeatsAndSeesTheTimeItFiresAt)
{
    ManualClock clock;
    std::vector<std::int64_t> at;
    auto handle = clock.periodic(500ms, [&] { at.push_back(clock.monotonicMs()); });
    clock.advance(1600ms);
    // During one long advance the clock reads each due time in turn, not the final 1600.
    EXPECT_EQ(at, (std::vector<std::int64_t>{500, 1000, 1500}));
    handle.cancel();
    clock.advance(1s);
    EXPECT_EQ(at.size(), 3u);
}

TEST(ManualClock, timerStartedByACallbackFiresInTheSameAdvanceWhenDue)
{
    ManualClock clock;
    std::vector<int> fired;
    // Declared outside the callback because a handle local to it would cancel the second timer on
    // return.
    TimerHandle second;
    auto first = clock.singleShot(10ms, [&] {
        fired.push_back(1);
        second = clock.singleShot(10ms, [&] { fired.push_back(2); });
    });
    // The second delay counts from the callback's own time, so it is due at 10 + 10 = 20, within
    // 25.
    clock.advance(25ms);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
}

TEST(ManualClock, wallClockMovesWithTimeAndCanBeSet)
{
    const QDateTime start(QDate(2026, 12, 16), QTime(8, 0), Qt::UTC);
    ManualClock clock(start);
    clock.advance(90s);
    EXPECT_EQ(clock.now(), start.addSecs(90));
    clock.setNow(start.addDays(-1));
    EXPECT_EQ(clock.now(), start.addDays(-1));
    // Setting the wall clock back a day leaves monotonic time at the 90 s already advanced.
    EXPECT_EQ(clock.monotonicMs(), 90000);
}

TEST(Clock, installedClockIsTheCurrentOneUntilTheGuardEnds)
{
    ManualClock manual;
    {
        ScopedClock guard(manual);
        EXPECT_EQ(&Clock::current(), &manual);
    }
    EXPECT_NE(&Clock::current(), &manual);
}

TEST(ManualClock, aStallFiresNothingThenDueTimersFireLateAndAPeriodicOneOnce)
{
    ManualClock clock;
    std::vector<std::int64_t> ticks;
    std::vector<std::int64_t> shots;
    auto periodic = clock.periodic(500ms, [&] { ticks.push_back(clock.monotonicMs()); });
    auto shot = clock.singleShot(1s, [&] { shots.push_back(clock.monotonicMs()); });
    clock.advance(500ms);
    clock.stall(4500ms);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{500}));
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(clock.monotonicMs(), 5000);

    // Advancing by nothing still fires what is overdue. The periodic timer missed 1000 to 5000 but
    // ticks once, and its next tick is 5000 + 500 = 5500.
    clock.advance(0ms);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{500, 5000}));
    EXPECT_EQ(shots, (std::vector<std::int64_t>{5000}));
    clock.advance(500ms);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{500, 5000, 5500}));
}
