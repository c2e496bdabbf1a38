/*
 * Corrects the local clock by a single process-wide offset. Once followCommits has subscribed,
 * each commit time goes through observe, which replaces the offset instead of averaging it, and
 * now() applies the latest value.
 */
#include "core/utils/ServerClock.h"

#include "platform/async/Stream.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/CommitTimes.h"

namespace vrex {

namespace {
// Written and read on the UI thread only.
std::chrono::milliseconds g_offset{0};

// Its active state is what makes a repeated followCommits do nothing; after a cancel, following
// can start again.
StreamSubscription g_commitTimes;

constexpr std::chrono::milliseconds kImplausible = std::chrono::hours(12);
constexpr std::chrono::milliseconds kNegligible = std::chrono::seconds(3);
}  // namespace

QDateTime ServerClock::now()
{
    return clock::Clock::current().now().addMSecs(g_offset.count());
}

void ServerClock::observe(const QDateTime& serverTime, const QDateTime& localTime)
{
    // Positive when the server is ahead: server 10:00:05 against local 10:00:00 gives 5000 ms,
    // which now() adds.
    const std::chrono::milliseconds d{serverTime.toMSecsSinceEpoch() - localTime.toMSecsSinceEpoch()};
    const auto magnitude = d < std::chrono::milliseconds::zero() ? -d : d;
    // An implausible difference keeps the offset learnt before, whereas a negligible one resets it
    // to zero. Exactly 12 hours is still accepted, and exactly 3 seconds still counts.
    if (magnitude > kImplausible) return;
    g_offset = magnitude >= kNegligible ? d : std::chrono::milliseconds::zero();
}

std::chrono::milliseconds ServerClock::offset() { return g_offset; }

void ServerClock::followCommits()
{
    if (g_commitTimes.isActive()) return;
    g_commitTimes = firestore::commitTimes().listen([](const firestore::Timestamp& committed) {
        observe(committed.toDateTime(), clock::Clock::current().now());
    });
}

void ServerClock::stopFollowing()
{
    g_commitTimes.cancel();
}

}  // namespace vrex
