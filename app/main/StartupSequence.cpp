#include "main/StartupSteps.h"

#include "core/theme/ThemeMode.h"
#include "main/StartupLogging.h"

namespace vrex {

Q_LOGGING_CATEGORY(lcStartup, "vrex.startup", QtWarningMsg)

bool storedThemeIsDark(const preferences::PreferencesStore& store)
{
    return storedThemeModeOf(&store) == ThemeMode::dark;
}

QCoro::Task<> runStartup(StartupSteps& steps)
{
    steps.startStopwatch();
    steps.installErrorHooks();
    steps.attachHostChannel();
    co_await steps.openBackend();
    const std::shared_ptr<preferences::PreferencesStore> store = co_await steps.openPreferences();
    steps.startSessionRescue(store);
    steps.startCrashReporter(store);
    steps.startAnalytics(store);
    steps.setSystemUiStyle(storedThemeIsDark(*store));
    QWidget* view = steps.runViewTree(store);
    StartupSteps* stepsForLater = &steps;
    steps.afterFirstFrame(view, [stepsForLater] {
        // Counted from the stopwatch, the sequence's first step: the process's own start-up before
        // it (loading the libraries, the window) is not in it.
        const std::int64_t elapsed = stepsForLater->elapsedMs();
        qCInfo(lcStartup, "first frame after %lld ms", static_cast<long long>(elapsed));
        stepsForLater->markReady(elapsed);
    });
    steps.loadDateFormats();
    steps.startConnectionService();
}

}  // namespace vrex
