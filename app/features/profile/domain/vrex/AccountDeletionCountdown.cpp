/*
 * Counts down to the moment a deletion may be confirmed, and sorts deletion errors by their text.
 * The state moves from idle through counting to ready, and the listener is called last, once the
 * new state is complete.
 */
#include "features/profile/domain/vrex/AccountDeletionCountdown.h"

namespace vrex {

AccountDeletionCountdown::AccountDeletionCountdown(std::function<void()> changed) : changed_(std::move(changed)) {}

void AccountDeletionCountdown::start(std::function<bool()> wanted)
{
    // Also holds after stop, which leaves the phase at counting.
    if (phase_ != AccountDeletionPhase::idle) return;
    wanted_ = std::move(wanted);
    phase_ = AccountDeletionPhase::counting;
    secondsLeft_ = seconds;
    // The timer belongs to this object, so it never ticks into a countdown that is gone.
    timer_ = clock::Clock::current().periodic(std::chrono::seconds(1), [this] { tick(); });
    if (changed_) changed_();
}

void AccountDeletionCountdown::stop()
{
    timer_.cancel();
}

void AccountDeletionCountdown::setDeleting(bool deleting)
{
    if (deleting_ == deleting) return;
    deleting_ = deleting;
    if (changed_) changed_();
}

void AccountDeletionCountdown::tick()
{
    if (phase_ != AccountDeletionPhase::counting) return;
    // An empty `wanted` means the countdown runs on unasked.
    if (wanted_ && !wanted_()) {
        timer_.cancel();
        return;
    }
    secondsLeft_ = std::max(0, secondsLeft_ - 1);
    if (secondsLeft_ == 0) {
        // Tick 15 takes the count from 1 to 0 and lands here.
        timer_.cancel();
        phase_ = AccountDeletionPhase::ready;
    }
    if (changed_) changed_();
}

AccountDeletionFailure accountDeletionFailureOf(const QString& errorText)
{
    // Both searches are case-sensitive.
    if (errorText.contains(QLatin1String("requires-recent-login")) || errorText.contains(QLatin1String("Re-authentication")))
        return AccountDeletionFailure::signInAgain;
    return AccountDeletionFailure::failed;
}

}  // namespace vrex
