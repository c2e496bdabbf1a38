#pragma once

#include "platform/async/ChangeNotifier.h"

#include <QString>

#include <exception>

namespace vrex {

// Two ways out of a broken state: restart() makes the session root start over with fresh
// providers; recoverFromNavigationError() sends the router home after a navigation error.
// Process-wide, UI thread only.
class AppRecovery {
public:
    // The restart counter the session root listens to.
    static ValueNotifier<int>& restarts();
    // Adds one to the counter; returns the value before.
    static int restart();

    // When the error is about navigation (see isNavigationError), a router hook is set and no
    // recovery was scheduled in the last 5 whole seconds: after the next frame the router goes home.
    // Never throws; other errors are left to the crash reporter.
    static void recoverFromNavigationError(std::exception_ptr error);
    static void recoverFromNavigationError(const QString& errorText);

    // Whether the text names the navigator, the router, its history, a widget key or a duplicate.
    static bool isNavigationError(const QString& errorText);

    // Forgets the last recovery time (tests).
    static void resetForTesting();
};

}  // namespace vrex
