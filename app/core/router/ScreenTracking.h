#pragma once

#include <QString>

#include <functional>

namespace vrex {

// Where the router reports the location the user sees after every change. Start-up installs the
// reporters once (the crash reporter's route and the analytics screen); they always receive the
// location with its secrets masked (maskLocationSecrets).
class ScreenTracking {
public:
    using Reporter = std::function<void(const QString& maskedLocation)>;

    // Adds a reporter for the rest of the process; returns its id for removeReporter (tests).
    static int addReporter(Reporter reporter);
    static void removeReporter(int id);

    // Masks the location and hands it to every reporter.
    static void report(const QString& location);
};

}  // namespace vrex
