// What the process spends: elapsed time, and from the kernel the calling thread's CPU time and the
// resident memory (now and its peak, which can be started afresh to measure one step's peak).
#pragma once

#include <chrono>
#include <cstdint>

namespace vrex::bench {

using BenchClock = std::chrono::steady_clock;

inline double millisecondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

inline constexpr double kMegabyte = 1024.0 * 1024.0;

// CPU time of the calling thread (CLOCK_THREAD_CPUTIME_ID), in milliseconds.
double threadCpuMs();

// Resident set size and its high-water mark, in bytes (VmRSS, VmHWM of /proc/self/status).
std::int64_t residentBytes();
std::int64_t peakResidentBytes();

// Gives freed heap back to the system and starts the high-water mark afresh at the current
// resident size, so the next peak belongs to what runs after this call.
void restartPeakResident();

}  // namespace vrex::bench
