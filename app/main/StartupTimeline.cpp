/*
 * Splits the time to the first frame into consecutive parts and words them as log lines. The
 * arithmetic sits in of(); homeFilledReport() goes through it as well, so both log lines count
 * from the same starting point.
 */
#include "main/StartupTimeline.h"

#include <algorithm>

namespace vrex {

StartupTimeline StartupTimeline::of(const engine::LaunchTimes& launch, std::int64_t backendOpenMs,
                                    std::int64_t firstFrameMs)
{
    StartupTimeline timeline;
    timeline.fromProcessStart = launch.known();
    if (timeline.fromProcessStart) {
        timeline.windowMs = launch.windowMs;
        // Both launch times count from the process start, so the difference is the library's own
        // share: a window at 52 and a library at 63 give 11 ms.
        timeline.appLibraryMs = launch.libraryMs - launch.windowMs;
    }
    timeline.backendMs = std::max<std::int64_t>(backendOpenMs, 0);
    // Both readings come from the app's stopwatch, so the backend's share is taken off: 117 less
    // 40 gives 77 ms. The clamp keeps a part from going negative.
    timeline.firstPageMs = std::max<std::int64_t>(firstFrameMs - timeline.backendMs, 0);
    return timeline;
}

QString StartupTimeline::report() const
{
    const auto ms = [](std::int64_t value) -> QString { return QString::number(value) + QStringLiteral(" ms"); };
    QString line = QStringLiteral("first frame after ") + ms(totalMs());
    if (fromProcessStart) {
        line += QStringLiteral(" since the process started: window ") + ms(windowMs) +
                QStringLiteral(", app library ") + ms(appLibraryMs) + QStringLiteral(", ");
    } else {
        line += QStringLiteral(" since the app library started: ");
    }
    line += QStringLiteral("backend open ") + ms(backendMs) + QStringLiteral(", first page ") + ms(firstPageMs);
    return line;
}

QString StartupTimeline::homeFilledReport(const engine::LaunchTimes& launch, std::int64_t elapsedMs,
                                          std::optional<std::int64_t> firstFrameMs)
{
    // With a backend time of 0, all the elapsed time lands in firstPageMs, and totalMs() becomes
    // the launch share plus elapsedMs: 63 + 177 gives 240.
    const StartupTimeline timeline = of(launch, 0, elapsedMs);
    QString line = QStringLiteral("home filled after ") + QString::number(timeline.totalMs()) +
                   (timeline.fromProcessStart ? QStringLiteral(" ms since the process started")
                                              : QStringLiteral(" ms since the app library started"));
    if (firstFrameMs) line += QStringLiteral(" (first frame after ") + QString::number(*firstFrameMs) + QStringLiteral(" ms)");
    else line += QStringLiteral(" (before the first frame was counted)");
    return line;
}

}  // namespace vrex
