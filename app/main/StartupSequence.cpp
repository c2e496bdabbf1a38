#include "main/StartupSteps.h"

#include "core/theme/ThemeMode.h"
#include "main/StartupLogging.h"
#include "main/StartupTimeline.h"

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
    const std::int64_t backendOpenMs = steps.elapsedMs();
    const std::shared_ptr<preferences::PreferencesStore> store = co_await steps.openPreferences();
    steps.startSessionRescue(store);
    steps.startCrashReporter(store);
    steps.startAnalytics(store);
    steps.setSystemUiStyle(storedThemeIsDark(*store));
    QWidget* view = steps.runViewTree(store);
    StartupSteps* stepsForLater = &steps;
    steps.afterFirstFrame(view, [stepsForLater, backendOpenMs] {
        const StartupTimeline timeline =
            StartupTimeline::of(stepsForLater->launchTimes(), backendOpenMs, stepsForLater->elapsedMs());
        qCInfo(lcStartup).noquote() << timeline.report();
        stepsForLater->markReady(timeline.totalMs());
    });
    steps.loadDateFormats();
    steps.startConnectionService();
}

}  // namespace vrex
