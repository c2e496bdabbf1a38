/*
 * Counts failed sign-ins in process memory and turns the count into a growing lock. A failure
 * raises the count under its key and may set the lock's end, a lookup compares that end with the
 * clock, and a success forgets both. Keys are used as given, so they must come from keyOf() for
 * differing spellings to count together.
 */
#include "platform/backend/identity/SignInAttempts.h"

#include "platform/clock/Clock.h"

#include <algorithm>

namespace vrex::backend {

std::chrono::seconds SignInAttempts::lockFor(int failures)
{
    if (failures < kFailuresBeforeLock) return std::chrono::seconds(0);
    // Doubling from the first lock; past 12 doublings the cap holds anyway.
    const int doublings = std::min(failures - kFailuresBeforeLock, 12);
    // The 5th failure gives 60 s, the 6th 120 s and the 10th 1920 s; the 11th would give 3840 s
    // and is cut to 3600 s.
    const std::chrono::seconds lock(kFirstLock.count() << doublings);
    return std::min(lock, kLongestLock);
}

QString SignInAttempts::keyOf(const QString& email)
{
    return email.trimmed().toLower();
}

QCoro::Task<std::optional<QDateTime>> MemorySignInAttempts::lockedUntil(QString key) const
{
    const auto found = failures_.constFind(key);
    if (found == failures_.constEnd() || !found->lockedUntil.isValid() ||
        found->lockedUntil <= clock::Clock::current().now().toUTC())
        co_return std::nullopt;
    co_return std::optional<QDateTime>(found->lockedUntil);
}

QCoro::Task<> MemorySignInAttempts::failed(QString key)
{
    Failures& failures = failures_[key];
    ++failures.count;
    const std::chrono::seconds lock = lockFor(failures.count);
    // The count outlives the lock, so the next failure after it ends locks again at once, for
    // longer until the cap is reached.
    if (lock.count() > 0) failures.lockedUntil = clock::Clock::current().now().toUTC().addSecs(lock.count());
    co_return;
}

QCoro::Task<> MemorySignInAttempts::succeeded(QString key)
{
    failures_.remove(key);
    co_return;
}

}  // namespace vrex::backend
