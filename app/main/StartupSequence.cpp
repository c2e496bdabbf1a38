#include "main/StartupSteps.h"

#include "core/theme/ThemeMode.h"

namespace vrex {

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
    steps.afterFirstFrame(view, [stepsForLater] { stepsForLater->markReady(stepsForLater->elapsedMs()); });
    steps.loadDateFormats();
    steps.startConnectionService();
}

}  // namespace vrex
