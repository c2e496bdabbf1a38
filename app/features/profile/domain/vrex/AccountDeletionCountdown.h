#pragma once

// The rules of the account deletion sheet without the sheet: the countdown that unlocks the
// confirm button (idle until it is started, 15 one-second ticks on the app's clock, then ready for
// good) and which sentence a failed deletion shows.
#include "platform/clock/Clock.h"

#include <QString>

#include <functional>

namespace vrex {

enum class AccountDeletionPhase { idle, counting, ready };

class AccountDeletionCountdown {
public:
    static constexpr int seconds = 15;

    // `changed` runs after every change of the phase or the seconds left.
    explicit AccountDeletionCountdown(std::function<void()> changed = {});

    AccountDeletionPhase phase() const { return phase_; }
    // 15 until started, then one less per tick down to 0.
    int secondsLeft() const { return secondsLeft_; }
    bool deleting() const { return deleting_; }
    // Only once ready, and not while a deletion runs.
    bool canConfirm() const { return phase_ == AccountDeletionPhase::ready && !deleting_; }
    bool ticking() const { return timer_.isActive(); }

    // From idle only: counting, with a one-second periodic timer on the app's clock. A tick for
    // which `wanted` answers false cancels the timer and changes nothing (the sheet has closed).
    // Later calls do nothing (there is no way back to idle).
    void start(std::function<bool()> wanted = {});
    // Cancels the timer (the sheet closed); the phase stays where it was.
    void stop();
    void setDeleting(bool deleting);

private:
    void tick();

    AccountDeletionPhase phase_ = AccountDeletionPhase::idle;
    int secondsLeft_ = seconds;
    bool deleting_ = false;
    clock::TimerHandle timer_;
    std::function<void()> changed_;
    std::function<bool()> wanted_;
};

// The sentence of a failed deletion: the sign-in is too old when the error's text names the
// recent-login rule or a re-authentication, anything else failed.
enum class AccountDeletionFailure { signInAgain, failed };
AccountDeletionFailure accountDeletionFailureOf(const QString& errorText);

}  // namespace vrex
