#include "core/io/UploadStamps.h"

#include "platform/clock/Clock.h"
#include "platform/clock/ClockInstalls.h"

#include <algorithm>
#include <mutex>

namespace vrex {

namespace {

struct UploadStampMemory {
    std::mutex lock;
    std::uint64_t clockInstalls = 0;
    bool any = false;
    std::int64_t last = 0;
};

UploadStampMemory& uploadStampMemory()
{
    static UploadStampMemory memory;
    return memory;
}

}  // namespace

std::int64_t UploadStamps::next()
{
    UploadStampMemory& memory = uploadStampMemory();
    const std::lock_guard<std::mutex> held(memory.lock);
    const std::int64_t now = clock::Clock::current().now().toMSecsSinceEpoch();
    // A clock installed since the last stamp (a test's own time line) owes nothing to the old one.
    const std::uint64_t installs = clock::clockInstalls();
    if (installs != memory.clockInstalls) {
        memory.clockInstalls = installs;
        memory.any = false;
    }
    const std::int64_t stamp = memory.any ? std::max(now, memory.last + 1) : now;
    memory.any = true;
    memory.last = stamp;
    return stamp;
}

}  // namespace vrex
