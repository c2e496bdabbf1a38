#include "bench/firestore/ProcessFigures.h"

#include <QByteArray>
#include <QFile>

#include <malloc.h>
#include <time.h>

namespace vrex::bench {

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes; 0 when the kernel does not tell.
std::int64_t processStatusBytes(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(prefix)) continue;
        const QByteArray kilobytes = line.mid(prefix.size()).trimmed().split(' ').value(0);
        return kilobytes.toLongLong() * 1024;
    }
    return 0;
}

}  // namespace

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::int64_t residentBytes()
{
    return processStatusBytes("VmRSS");
}

std::int64_t peakResidentBytes()
{
    return processStatusBytes("VmHWM");
}

void restartPeakResident()
{
    malloc_trim(0);
    // "5" resets the peak resident size to the current one (Linux 4.0 and later).
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
}

}  // namespace vrex::bench
