#include "main/StartupSteps.h"

#include "core/theme/ThemeMode.h"
#include "main/StartupLogging.h"
#include "main/StartupTimeline.h"

#include <memory>
#include <optional>

namespace vrex {

Q_LOGGING_CATEGORY(lcStartup, "vrex.startup", QtWarningMsg)

bool storedThemeIsDark(const preferences::PreferencesStore& store)
{
    return storedThemeModeOf(&store) == ThemeMode::dark;
}

QCoro::Task<> runStartup(StartupSteps& steps)
{
    // A wait may outlast the app: stopped meanwhile, it has destroyed these steps.
    const std::weak_ptr<const void> stepsAlive = steps.lifetime();
    steps.startStopwatch();
    steps.installErrorHooks();
    steps.attachHostChannel();
    co_await steps.openBackend();
    if (stepsAlive.expired()) co_return;
    const std::int64_t backendOpenMs = steps.elapsedMs();
    const std::shared_ptr<preferences::PreferencesStore> store = co_await steps.openPreferences();
    if (stepsAlive.expired()) co_return;
    steps.startSessionRescue(store);
    steps.startCrashReporter(store);
    steps.startAnalytics(store);
    steps.setSystemUiStyle(storedThemeIsDark(*store));
    StartupSteps* stepsForLater = &steps;
    // The first frame's total, for the home's line (which may come first only when the home is not
    // what the first frame shows: it then says so).
    auto firstFrameMs = std::make_shared<std::optional<std::int64_t>>();
    steps.afterHomeFilled([stepsForLater, stepsAlive, firstFrameMs] {
        if (stepsAlive.expired()) return;
        qCInfo(lcStartup).noquote()
            << StartupTimeline::homeFilledReport(stepsForLater->launchTimes(), stepsForLater->elapsedMs(), *firstFrameMs);
    });
    QWidget* view = steps.runViewTree(store);
    // The backend's seeds go out once the first frame is shown and the database is open, whichever
    // comes last (they are stored beside what the database holds).
    auto seedsWaitingFor = std::make_shared<int>(2);
    const auto seedWhenDue = [stepsForLater, stepsAlive, seedsWaitingFor] {
        if (--*seedsWaitingFor == 0 && !stepsAlive.expired()) stepsForLater->publishBackendSeeds();
    };
    steps.afterFirstFrame(view, [stepsForLater, stepsAlive, backendOpenMs, seedWhenDue, firstFrameMs] {
        if (stepsAlive.expired()) return;
        const StartupTimeline timeline =
            StartupTimeline::of(stepsForLater->launchTimes(), backendOpenMs, stepsForLater->elapsedMs());
        *firstFrameMs = timeline.totalMs();
        qCInfo(lcStartup).noquote() << timeline.report();
        seedWhenDue();
        stepsForLater->markReady(timeline.totalMs());
    });
    steps.loadDateFormats();
    steps.startConnectionService();
    // The first wait of the start-up that does not end it before any view: the database opened on
    // its own thread while the first page was built.
    co_await steps.databaseOpened();
    if (stepsAlive.expired()) co_return;
    seedWhenDue();
}

}  // namespace vrex
