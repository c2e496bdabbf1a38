#pragma once

#include "platform/engine/AppEntry.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex {

// What start-up does, one call per step. The application's own steps are AppStartupSteps; a test
// gives its own to watch the order.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;

    // Milliseconds since the stopwatch started (the first step, as the entry point runs).
    virtual void startStopwatch() = 0;
    virtual std::int64_t elapsedMs() const = 0;
    // How long the process had run before the entry point, as the host told it.
    virtual engine::LaunchTimes launchTimes() const = 0;
    // Uncategorised debug printing silenced; toolkit errors, failed views and uncaught
    // asynchronous errors to the crash reporter and the navigation recovery.
    virtual void installErrorHooks() = 0;
    // The application side of the host channel starts listening.
    virtual void attachHostChannel() = 0;
    // The cloud backend client; a failure ends start-up. Its database opens meanwhile, on its own
    // thread: the first page's reads wait for it there.
    virtual QCoro::Task<> openBackend() = 0;
    // Resolves once that database is open; a failure ends start-up (after the first page was built).
    virtual QCoro::Task<> databaseOpened() = 0;
    // The preferences store every session is given; a failure ends start-up.
    virtual QCoro::Task<std::shared_ptr<preferences::PreferencesStore>> openPreferences() = 0;
    virtual void startSessionRescue(const std::shared_ptr<preferences::PreferencesStore>& store) = 0;
    // Started, not waited for.
    virtual void startCrashReporter(const std::shared_ptr<preferences::PreferencesStore>& store) = 0;
    virtual void startAnalytics(const std::shared_ptr<preferences::PreferencesStore>& store) = 0;
    virtual void setSystemUiStyle(bool dark) = 0;
    // Shows the session root with the application; answers the widget whose first frame counts.
    virtual QWidget* runViewTree(const std::shared_ptr<preferences::PreferencesStore>& store) = 0;
    // Runs the callback once, after the widget's first frame.
    virtual void afterFirstFrame(QWidget* view, std::function<void()> callback) = 0;
    // Runs the callback once, when the home's lists are first filled (never, when no home shows).
    virtual void afterHomeFilled(std::function<void()> callback) = 0;
    virtual void markReady(std::int64_t elapsedMs) = 0;
    // Not waited for.
    virtual void loadDateFormats() = 0;
    // Switches the database network on.
    virtual void startConnectionService() = 0;
    // What the backend publishes for download; once the first frame is shown (so it does not delay
    // it) and the database is open.
    virtual void publishBackendSeeds() = 0;

    // Expires when these steps are destroyed. Start-up waits across turns of the event loop, and the
    // app may be stopped, its steps with it, before a wait ends: what comes after it is then left out.
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

private:
    std::shared_ptr<const void> lifetime_ = std::make_shared<char>();
};

// The start-up sequence, in its fixed order. Everything the first frame shows (the view tree, and
// with it the menu titles the app hands the host) is in place before it first waits. It waits for
// the backend and the preferences store, whose failures end it with nothing of the view tree run,
// and last for the database, whose failure ends it after (all rethrown). After the first frame it
// logs where the time went (a StartupTimeline, an info line of vrex.startup) and marks the app ready
// after the total; once the home's lists are filled it logs that moment beside the first frame's; the backend's seeds are published after both the first frame and the database.
// Steps destroyed during a wait end it there, with none of them called again.
QCoro::Task<> runStartup(StartupSteps& steps);

// Whether the stored theme asks for the dark system style: exactly the text "dark".
bool storedThemeIsDark(const preferences::PreferencesStore& store);

}  // namespace vrex
