// The deletion sheet's countdown and failure texts without the sheet, on the manual clock.
#include "features/profile/domain/vrex/AccountDeletionCountdown.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace vrex::testing {
namespace {

// Moves time by hand: the fixture puts a manual clock in scope, and the timer's ticks run inside
// advance(), so a test can stop one millisecond before a change. The checks read the phase, the
// seconds left and the clock's number of pending timers, which tells whether a countdown has left
// a timer behind. The failure texts need no clock and are tested outside the fixture.
class AccountDeletionCountdownTest : public ::testing::Test {
protected:
    clock::ManualClock clock;
    // Declared after the clock, so it is destroyed first and the scope ends while the clock still
    // exists.
    clock::ScopedClock scoped{clock};
};

TEST_F(AccountDeletionCountdownTest, countsFifteenSecondsDownOnTheClockThenStaysReady)
{
    std::vector<int> shown;
    // The callback asks the countdown it is handed to, so the pointer is filled only after
    // construction. A callback run by the constructor would dereference null.
    AccountDeletionCountdown* self = nullptr;
    AccountDeletionCountdown countdown([&] {
        if (self->phase() == AccountDeletionPhase::counting) shown.push_back(self->secondsLeft());
    });
    self = &countdown;
    EXPECT_EQ(countdown.phase(), AccountDeletionPhase::idle);
    EXPECT_EQ(countdown.secondsLeft(), 15);
    EXPECT_FALSE(countdown.canConfirm());
    countdown.start();
    clock.advance(std::chrono::milliseconds(14999));
    EXPECT_EQ(countdown.phase(), AccountDeletionPhase::counting);
    EXPECT_FALSE(countdown.canConfirm());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(countdown.phase(), AccountDeletionPhase::ready);
    EXPECT_TRUE(countdown.canConfirm());
    // The 15 comes from start() itself, before any time has passed. The change to ready is
    // filtered out by the phase check, so no 0 follows the 1.
    EXPECT_EQ(shown, (std::vector<int>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_FALSE(countdown.ticking());
    EXPECT_EQ(clock.pendingTimers(), 0);
    // No way back: a second start changes nothing, and deleting only holds the button.
    countdown.start();
    EXPECT_EQ(countdown.phase(), AccountDeletionPhase::ready);
    countdown.setDeleting(true);
    EXPECT_FALSE(countdown.canConfirm());
    countdown.setDeleting(false);
    EXPECT_TRUE(countdown.canConfirm());
}

TEST_F(AccountDeletionCountdownTest, aTickNoLongerWantedOrAStopEndsTheTimer)
{
    bool wanted = true;
    AccountDeletionCountdown countdown;
    countdown.start([&] { return wanted; });
    clock.advance(std::chrono::seconds(3));
    EXPECT_EQ(countdown.secondsLeft(), 12);
    wanted = false;
    clock.advance(std::chrono::seconds(1));
    // The fourth tick asks the predicate first, gets false and ends without counting: 15 - 3 = 12
    // stays.
    EXPECT_EQ(countdown.secondsLeft(), 12);
    EXPECT_EQ(clock.pendingTimers(), 0);

    AccountDeletionCountdown stopped;
    stopped.start();
    stopped.stop();
    clock.advance(std::chrono::seconds(30));
    // Stopping freezes the phase and the seconds instead of resetting them to idle.
    EXPECT_EQ(stopped.phase(), AccountDeletionPhase::counting);
    EXPECT_EQ(stopped.secondsLeft(), 15);
    {
        // Destroyed while counting: its timer must go with it, or the clock would later call into
        // a dead object.
        AccountDeletionCountdown gone;
        gone.start();
    }
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(AccountDeletionFailureTest, aTooOldSignInAsksToSignInAgainElseItFailed)
{
    // The match is case-sensitive: "Re-authentication" asks for a new sign-in, "re-authentication"
    // does not.
    const struct {
        const char* text;
        AccountDeletionFailure failure;
    } cases[] = {
        {"[auth/requires-recent-login] The last sign-in is too old", AccountDeletionFailure::signInAgain},
        {"Re-authentication was cancelled", AccountDeletionFailure::signInAgain},
        {"re-authentication", AccountDeletionFailure::failed},
        {"[auth/network-request-failed] offline", AccountDeletionFailure::failed},
        {"", AccountDeletionFailure::failed},
    };
    for (const auto& c : cases) EXPECT_EQ(accountDeletionFailureOf(QString::fromUtf8(c.text)), c.failure) << c.text;
}

}  // namespace
}  // namespace vrex::testing
