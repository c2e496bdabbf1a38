/*
 * Offers error texts to AppRecovery and counts how often its go-home hook runs. AppRecovery and
 * RouterHooks are reached through static calls, so the fixture resets the former and installs a
 * hook before each test, then removes the hook afterwards. A manual clock decides whether the
 * interval between two trips home is over. The trip itself comes with a later frame, so the count
 * is read only after a repaint and a drained event loop.
 */
#include "core/router/RouterHooks.h"
#include "core/session/AppRecovery.h"
#include "platform/clock/Clock.h"
#include "tests/support/EventLoop.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vrex {
namespace {

using namespace std::chrono_literals;

class AppRecoveryTest : public ::testing::Test {
protected:
    AppRecoveryTest() : clockScope(clock)
    {
        AppRecovery::resetForTesting();
        token = RouterHooks::setGoHomeHook([this] { ++wentHome; });
        window.show();
    }
    // The hook captures this fixture, so it must not outlive it.
    ~AppRecoveryTest() override { RouterHooks::clearGoHomeHook(token); }

    // Offers the error and lets the next frame pass.
    void offer(const QString& text)
    {
        AppRecovery::recoverFromNavigationError(text);
        window.repaint();
        testing::drainEvents();
    }

    // Declared before the scope that installs it, so the scope is gone before the clock is
    // destroyed.
    clock::ManualClock clock;
    clock::ScopedClock clockScope;
    QWidget window;
    quint64 token = 0;
    int wentHome = 0;
};

TEST_F(AppRecoveryTest, ANavigationErrorLeadsHomeAtMostOnceInFiveSeconds)
{
    offer(QStringLiteral("Multiple widgets used the same GlobalKey."));
    EXPECT_EQ(wentHome, 1);
    clock.advance(3s);
    offer(QStringLiteral("GlobalKey again"));
    EXPECT_EQ(wentHome, 1);
    // The refused error at 3 s does not restart the interval: only 3 s have passed since then, yet
    // this one leads home.
    clock.advance(3s);  // 6 s after the first
    offer(QStringLiteral("Duplicate page key"));
    EXPECT_EQ(wentHome, 2);
}

TEST_F(AppRecoveryTest, OtherErrorsAndAClockSetBackLeaveTheRouterAlone)
{
    offer(QStringLiteral("disk full"));
    offer(QStringLiteral("navigator is lower case"));  // the markers are case-sensitive
    EXPECT_EQ(wentHome, 0);
    offer(QStringLiteral("Navigator operation requested with a context that does not include a Navigator."));
    EXPECT_EQ(wentHome, 1);
    // The last trip home now lies 60 s in the future; a negative distance does not count as an
    // interval that is over.
    clock.setNow(clock.now().addSecs(-60));
    offer(QStringLiteral("Navigator again"));
    EXPECT_EQ(wentHome, 1);
}

TEST_F(AppRecoveryTest, WithoutAHookNothingHappensAndTheTimeIsNotSpent)
{
    RouterHooks::clearGoHomeHook(token);
    // Had this offer used up the interval, the next one, at the same clock reading, would be
    // refused.
    offer(QStringLiteral("GlobalKey"));
    token = RouterHooks::setGoHomeHook([this] { ++wentHome; });
    offer(QStringLiteral("GlobalKey"));
    EXPECT_EQ(wentHome, 1);
}

TEST_F(AppRecoveryTest, TakesTheTextOfAnException)
{
    AppRecovery::recoverFromNavigationError(std::make_exception_ptr(std::logic_error("Router: _history is empty")));
    testing::runUntil([&] { return wentHome == 1; });
    EXPECT_EQ(wentHome, 1);
    // An empty pointer holds no exception to rethrow; the call just has to return.
    AppRecovery::recoverFromNavigationError(std::exception_ptr());
}

TEST(AppRecoveryRestartTest, CountsAndAnswersTheValueBefore)
{
    AppRecovery::resetForTesting();
    int heard = 0;
    auto listener = AppRecovery::restarts().addListener([&] { ++heard; });
    EXPECT_EQ(AppRecovery::restart(), 0);
    EXPECT_EQ(AppRecovery::restart(), 1);
    EXPECT_EQ(heard, 2);
}

}  // namespace
}  // namespace vrex
