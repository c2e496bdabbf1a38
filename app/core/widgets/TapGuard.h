#pragma once

#include "platform/router/NavigatorObserver.h"

#include <cstdint>
#include <functional>

namespace vrex {

// One guard for the whole application against double taps that would open the same page twice.
// A guarded tap is accepted unless it comes less than 450 ms after the last accepted one, or less
// than 1.8 s after it with no route popped from the root navigator in between (the user has not
// come back from what that tap opened). A rejected tap does nothing and extends nothing. Time
// comes from the injectable clock.
class TapGuard {
public:
    static constexpr std::int64_t minimumGapMs = 450;
    static constexpr std::int64_t noPopGapMs = 1800;

    // The action, guarded; an empty action stays empty (a disabled target).
    static std::function<void()> wrap(std::function<void()> action);

    // The rule itself: accepts (and records) the tap, or rejects it.
    static bool accept();
    // A route was popped from the root navigator.
    static void notePop();
    // Forgets every tap (tests start from nothing).
    static void reset();
};

// Registered once with the router as an observer of its root navigator: every route popped there
// (a page, a dialog, a sheet) lets the next guarded tap in after the 450 ms minimum.
class TapGuardObserver : public router::NavigatorObserver {
public:
    // The one observer of the process, for the router's configuration:
    //     config.observers.push_back(TapGuardObserver::instance());
    static TapGuardObserver* instance();

    void didPop(const router::RouteEntry& route, const router::RouteEntry* previous) override;
};

}  // namespace vrex
