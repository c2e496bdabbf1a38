// The fault injector: reading its settings, exact pass-through while off, injection while on.
#include "core/network/ChaosMonkey.h"
#include "platform/async/Completer.h"
#include "platform/firestore/FirestoreException.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/StartedTask.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;
using namespace vrex;
using vrex::testing::awaitTask;
using vrex::testing::drainEvents;
using vrex::testing::StartedTask;

namespace {

// A type of its own, so a test that catches it knows the operation's exception came through
// unchanged and was not replaced by an injected one.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The clock is declared first because the scope refers to it: members are destroyed in reverse
// order, so the scope ends while the clock still exists. Time moves only when a test advances it.
class ChaosMonkeyTest : public ::testing::Test {
protected:
    clock::ManualClock clock;
    clock::ScopedClock scoped{clock};
};

// A single status code leaves the injector no choice, so the tests can expect exactly 503.
ChaosMonkeyConfig onWith(double packetLoss, std::chrono::milliseconds latency, std::chrono::seconds maxBackoff = 60s)
{
    ChaosMonkeyConfig config;
    config.enabled = true;
    config.packetLoss = packetLoss;
    config.latency = latency;
    config.statusCodes = {503};
    config.maxBackoff = maxBackoff;
    return config;
}

}  // namespace

TEST(ChaosMonkeyConfig, settingsAreReadTolerantly)
{
    struct Case {
        const char* name;
        ChaosSettings settings;
        bool enabled;
        double packetLoss;
        std::chrono::milliseconds latency;
        QList<int> statusCodes;
        std::chrono::seconds maxBackoff;
        // The five strings of a case are, in order, packet loss, latency, status codes, longest
        // back-off and probe failure rate. One non-empty string is enough to switch the injector
        // on, even if it doesn't read. Fractions out of range are clamped, so 1.7 gives 1.0 and
        // -0.5 gives 0.0, while "abc", "inf" and "nan" fall back to 0.8. For integers "1.5"
        // doesn't read, so the 60 s default stays.
        double probeFailureRate;
    } cases[] = {
        {"nothing set", {}, false, 0.8, 5000ms, {500, 502}, 60s, 0.8},
        {"a fraction above 1", {"1.7", "", "", "", ""}, true, 1.0, 5000ms, {500, 502}, 60s, 0.8},
        {"a fraction that does not read", {"abc", "", "", "", "-0.5"}, true, 0.8, 5000ms, {500, 502}, 60s, 0.0},
        {"not finite", {"inf", "", "", "", "nan"}, true, 0.8, 5000ms, {500, 502}, 60s, 0.8},
        {"codes trimmed, small and unreadable ones dropped, repeats once", {"", "", " 503, 42, 503,x ", "", ""}, true,
         0.8, 5000ms, {503}, 60s, 0.8},
        {"no code left", {"", "", "7, y", "", ""}, true, 0.8, 5000ms, {500, 502}, 60s, 0.8},
        {"integers", {"0.25", " 250 ", "429,500", "5", "0.1"}, true, 0.25, 250ms, {429, 500}, 5s, 0.1},
        {"integers that do not read", {"", "fast", "", "1.5", ""}, true, 0.8, 5000ms, {500, 502}, 60s, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChaosMonkeyConfig config = ChaosMonkeyConfig::fromSettings(c.settings);
        EXPECT_EQ(config.enabled, c.enabled);
        EXPECT_DOUBLE_EQ(config.packetLoss, c.packetLoss);
        EXPECT_EQ(config.latency, c.latency);
        EXPECT_EQ(config.statusCodes, c.statusCodes);
        EXPECT_EQ(config.maxBackoff, c.maxBackoff);
        EXPECT_DOUBLE_EQ(config.probeFailureRate, c.probeFailureRate);
    }
    // This build sets none of them: the process's injector is off.
    EXPECT_FALSE(ChaosMonkey::instance().isEnabled());
    // Probes must not fail while the injector is off, although the default probe failure rate is
    // 0.8.
    EXPECT_FALSE(ChaosMonkey::instance().probeFails());
}

TEST_F(ChaosMonkeyTest, offTheFutureGuardRunsTheOperationOnceAndPassesItsOutcomeOn)
{
    ChaosMonkey off(ChaosMonkeyConfig{});
    int calls = 0;
    EXPECT_EQ(awaitTask(off.guardFuture<int>([&]() -> QCoro::Task<int> {
                  ++calls;
                  co_return 42;
              })),
              42);
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(awaitTask(off.guardFuture<void>([&]() -> QCoro::Task<> {
                     ++calls;
                     throw Refused("refused");
                     // Never reached, but without it the lambda would be no coroutine and would
                     // throw when called instead of through its task.
                     co_return;
                 })),
                 Refused);
    EXPECT_EQ(calls, 2);

    // A coroutine lambda that suspends keeps its captures while it runs.
    Completer<int> later;
    // The lambda is a temporary that is gone after this statement, while its coroutine waits on
    // the completer. The guard therefore has to keep the operation alive until it ends.
    StartedTask<int> pending(off.guardFuture<int>([&calls, later]() -> QCoro::Task<int> {
        ++calls;
        const int value = co_await later.future();
        co_return value + calls;
    }));
    later.complete(10);
    ASSERT_TRUE(pending.finish());
    // The completed 10 plus the counter, which this third call raised to 3.
    EXPECT_EQ(pending.value(), 13);
    EXPECT_EQ(clock.pendingTimers(), 0) << "no delay of any kind";
}

TEST_F(ChaosMonkeyTest, offTheStreamGuardOpensTheStreamOnListenAndForwardsEverything)
{
    ChaosMonkey off(ChaosMonkeyConfig{});
    StreamController<int> source;
    int opened = 0;
    Stream<int> guarded = off.guardStream<int>([&] {
        ++opened;
        return source.stream();
    });
    // Building the guarded stream must not open the source: that waits for a listener.
    EXPECT_EQ(opened, 0);
    std::vector<int> values;
    int errors = 0;
    bool done = false;
    StreamSubscription subscription =
        guarded.listen([&](const int& v) { values.push_back(v); }, [&](std::exception_ptr) { ++errors; }, [&] { done = true; });
    EXPECT_EQ(opened, 1);
    source.add(1);
    source.addError(std::make_exception_ptr(Refused("x")));
    source.add(2);
    source.close();
    // The 2 was added after the error, so an error is passed on without ending the stream.
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(done);
}

TEST_F(ChaosMonkeyTest, onCallsFailAsTheConfiguredStatusAfterABackOffThatGrowsToItsMaximum)
{
    // Every call is lost and the latency is zero, so the back-off is the only wait left to
    // measure.
    ChaosMonkey on(onWith(1.0, 0ms, 2s), 7);
    int calls = 0;
    const auto operation = [&]() -> QCoro::Task<int> {
        ++calls;
        co_return 1;
    };
    // Waits before each call: none for the first, then 1 s, 2 s and 2 s (the maximum).
    for (const auto wait : {0ms, 1000ms, 2000ms, 2000ms}) {
        StartedTask<int> call(on.guardFuture<int>(operation));
        if (wait > 0ms) {
            // Stops 1 ms short of the wait to show that the call is still held, and the next
            // advance supplies that last millisecond.
            clock.advance(wait - 1ms);
            drainEvents();
            EXPECT_FALSE(call.isDone()) << wait.count();
        }
        clock.advance(wait > 0ms ? 1ms : 0ms);
        ASSERT_TRUE(call.finish());
        ASSERT_TRUE(call.failed());
        try {
            // Rethrowing is how the stored error's type is read. An exception of another type
            // escapes the handler and fails the test.
            std::rethrow_exception(call.error());
        } catch (const firestore::FirestoreException& e) {
            EXPECT_EQ(e.code(), firestore::ErrorCode::Unavailable);
            EXPECT_EQ(e.message(), "Injected fault: HTTP 503");
        }
    }
    EXPECT_EQ(calls, 0) << "a dropped call never reaches the operation";
}

TEST_F(ChaosMonkeyTest, onCallsThatGoThroughAreHeldBackAtMostTheLatency)
{
    ChaosMonkey on(onWith(0.0, 800ms), 11);
    StartedTask<int> call(on.guardFuture<int>([]() -> QCoro::Task<int> { co_return 5; }));
    // The delay may be anything up to the latency, so advancing by the full 800 ms covers it
    // whatever its length.
    clock.advance(800ms);
    ASSERT_TRUE(call.finish());
    EXPECT_EQ(call.value(), 5);

    StreamController<int> source;
    std::vector<int> values;
    StreamSubscription subscription =
        on.guardStream<int>([&] { return source.stream(); }).listen([&](const int& v) { values.push_back(v); });
    // The guard may still be holding the stream back, so the value is added only after the longest
    // possible delay.
    clock.advance(800ms);
    source.add(3);
    EXPECT_EQ(values, (std::vector<int>{3}));
}

TEST_F(ChaosMonkeyTest, onAStreamMayStartWithAnInjectedErrorAndProbesFailAtTheirRate)
{
    ChaosMonkey on(onWith(1.0, 0ms), 3);
    StreamController<int> source;
    std::vector<int> values;
    int errors = 0;
    StreamSubscription subscription = on.guardStream<int>([&] { return source.stream(); })
                                          .listen([&](const int& v) { values.push_back(v); },
                                                  [&](std::exception_ptr) { ++errors; });
    // Advancing by nothing still lets timers that are due at once run.
    clock.advance(0ms);
    EXPECT_EQ(errors, 1);
    source.add(9);
    // The injected error comes first but doesn't replace the stream: values added later still
    // arrive.
    EXPECT_EQ(values, (std::vector<int>{9}));

    ChaosMonkeyConfig always = onWith(0.0, 0ms);
    // Rates of exactly 1 and 0 make the random outcome certain. Packet loss is 0 in both
    // configurations, so probes fail by their own rate alone.
    always.probeFailureRate = 1.0;
    EXPECT_TRUE(ChaosMonkey(always).probeFails());
    ChaosMonkeyConfig never = onWith(0.0, 0ms);
    never.probeFailureRate = 0.0;
    EXPECT_FALSE(ChaosMonkey(never).probeFails());
}
