/*
 * Checks that withTimeout passes on a result or exception that comes in time, fails with
 * TimeoutError once the limit is reached, and gives a failure that comes later to an optional
 * handler. Each test starts the wait as a StartedTask, settles a Completer by hand and moves time
 * by advancing a manual clock. drainEvents runs before a check that nothing has finished, so that
 * a resumption that came too early would show.
 */
#include "platform/async/Completer.h"
#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"
#include "tests/support/StartedTask.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;
using vrex::Completer;
using vrex::TimeoutError;
using vrex::withTimeout;
using vrex::testing::drainEvents;
using vrex::testing::StartedTask;

namespace {

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TimeoutTest : public ::testing::Test {
protected:
    vrex::clock::ManualClock clock;
    // Declared after clock, so it is built on a live clock and destroyed before it.
    vrex::clock::ScopedClock scoped{clock};
};

}  // namespace

TEST_F(TimeoutTest, aResultInTimeIsPassedOnAndAFailureUnchanged)
{
    Completer<int> value;
    StartedTask<int> ok(withTimeout(value.future(), 3s));
    // One millisecond short of the 3 s limit, so the value still counts as in time.
    clock.advance(2999ms);
    value.complete(7);
    ASSERT_TRUE(ok.finish());
    EXPECT_EQ(ok.value(), 7);

    Completer<void> write;
    StartedTask<void> refused(withTimeout(write.future(), 3s));
    write.completeError(std::make_exception_ptr(Refused("no")));
    ASSERT_TRUE(refused.finish());
    EXPECT_THROW(std::rethrow_exception(refused.error()), Refused);
    // The deadline of a finished wait is gone.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(TimeoutTest, theWaitEndsAtTheLimitWhileTheOperationGoesOnAndALateFailureIsHandedOver)
{
    Completer<void> write;
    std::vector<std::string> late;
    StartedTask<void> waiting(withTimeout(write.future(), 3s, [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& error) {
            late.push_back(error.what());
        }
    }));
    clock.advance(2999ms);
    drainEvents();
    EXPECT_FALSE(waiting.isDone());
    // Brings the total to 2999 + 1 = 3000 ms: reaching the limit exactly is enough to end the
    // wait.
    clock.advance(1ms);
    ASSERT_TRUE(waiting.finish());
    try {
        std::rethrow_exception(waiting.error());
    } catch (const TimeoutError& e) {
        EXPECT_EQ(e.limit(), 3s);
    }

    // The timeout ended only the wait. The operation can still fail, and with no waiter left its
    // exception goes to the handler.
    write.completeError(std::make_exception_ptr(Refused("refused later")));
    drainEvents();
    EXPECT_EQ(late, (std::vector<std::string>{"refused later"}));
}

TEST_F(TimeoutTest, aLateSuccessIsQuiet)
{
    Completer<int> value;
    int lateErrors = 0;
    StartedTask<int> waiting(withTimeout(value.future(), 1s, [&](std::exception_ptr) { ++lateErrors; }));
    clock.advance(1s);
    ASSERT_TRUE(waiting.finish());
    EXPECT_TRUE(waiting.failed());
    value.complete(1);
    drainEvents();
    EXPECT_EQ(lateErrors, 0);
}

TEST_F(TimeoutTest, delayForResumesWhenTheClockReachesIt)
{
    StartedTask<void> waiting(vrex::delayFor(2s));
    clock.advance(1999ms);
    drainEvents();
    EXPECT_FALSE(waiting.isDone());
    clock.advance(1ms);
    EXPECT_TRUE(waiting.finish());
    EXPECT_FALSE(waiting.failed());
}
