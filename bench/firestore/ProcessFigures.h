// What the process spends, read from the kernel: the calling thread's CPU time and the resident
// memory (now and its peak, which can be started afresh to measure one step's peak).
#pragma once

#include <cstdint>

namespace vrex::bench {

// CPU time of the calling thread (CLOCK_THREAD_CPUTIME_ID), in milliseconds.
double threadCpuMs();

// Resident set size and its high-water mark, in bytes (VmRSS, VmHWM of /proc/self/status).
std::int64_t residentBytes();
std::int64_t peakResidentBytes();

// Gives freed heap back to the system and starts the high-water mark afresh at the current
// resident size, so the next peak belongs to what runs after this call.
void restartPeakResident();

}  // namespace vrex::bench
