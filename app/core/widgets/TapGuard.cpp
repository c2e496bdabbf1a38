/*
 * Keeps one process-wide record of the last accepted tap: accept checks and rewrites it for every
 * wrapped action, and a pop reported through the observer lifts the longer of the two gaps.
 */
#include "core/widgets/TapGuard.h"

#include "platform/clock/Clock.h"

#include <optional>

namespace vrex {

namespace {
struct GuardState {
    std::optional<std::int64_t> lastAcceptedMs;
    bool noPopSince = false;
};
GuardState& guard()
{
    static GuardState state;
    return state;
}
}  // namespace

std::function<void()> TapGuard::wrap(std::function<void()> action)
{
    if (!action) return {};
    return [action = std::move(action)] {
        if (accept()) action();
    };
}

bool TapGuard::accept()
{
    GuardState& state = guard();
    const std::int64_t now = clock::Clock::current().monotonicMs();
    if (state.lastAcceptedMs) {
        const std::int64_t since = now - *state.lastAcceptedMs;
        if (since < minimumGapMs) return false;
        // A tap 1000 ms after the last accepted one passes if a pop was noted since and is
        // rejected if not; at 1800 ms it passes either way.
        if (state.noPopSince && since < noPopGapMs) return false;
    }
    state.lastAcceptedMs = now;
    state.noPopSince = true;
    return true;
}

void TapGuard::notePop()
{
    guard().noPopSince = false;
}

void TapGuard::reset()
{
    guard() = GuardState{};
}

TapGuardObserver* TapGuardObserver::instance()
{
    static TapGuardObserver observer;
    return &observer;
}

void TapGuardObserver::didPop(const router::RouteEntry&, const router::RouteEntry*)
{
    TapGuard::notePop();
}

}  // namespace vrex
