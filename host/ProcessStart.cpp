#include "host/ProcessStart.h"

#include <QByteArray>
#include <QFile>

#include <ctime>
#include <optional>

#include <unistd.h>

namespace vrex::host {

namespace {

// How long ago the process started: field 22 of /proc/self/stat is its start in clock ticks after
// the system's boot, the clock CLOCK_BOOTTIME counts on.
std::optional<std::chrono::nanoseconds> processAge()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray line = stat.readAll();
    // The program's name, field 2, is in parentheses and may hold spaces: count after its end.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0) return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    constexpr int kStartTimeAfterName = 22 - 3;
    if (fields.size() <= kStartTimeAfterName) return std::nullopt;
    bool ok = false;
    const qulonglong ticks = fields[kStartTimeAfterName].toULongLong(&ok);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec sinceBoot{};
    if (!ok || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0) return std::nullopt;
    const auto startedAfterBoot = std::chrono::nanoseconds(ticks * (1'000'000'000ULL / ticksPerSecond));
    const auto now = std::chrono::seconds(sinceBoot.tv_sec) + std::chrono::nanoseconds(sinceBoot.tv_nsec);
    return now - startedAfterBoot;
}

}  // namespace

std::chrono::steady_clock::time_point processStartTime()
{
    const auto now = std::chrono::steady_clock::now();
    const std::optional<std::chrono::nanoseconds> age = processAge();
    // main() runs moments after the process starts; an age out of all proportion means the system's
    // clocks disagree (an older kernel counting the start without the time asleep), so now it is.
    constexpr auto kPlausibleAge = std::chrono::seconds(10);
    if (!age || *age < std::chrono::nanoseconds::zero() || *age > kPlausibleAge) return now;
    return now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(*age);
}

}  // namespace vrex::host
