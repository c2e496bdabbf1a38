#pragma once

#include <chrono>

namespace vrex::host {

// When this process started, on the steady clock: the system's record of it (which counts the
// loading of the program's libraries before main), at the system's tick of 10 ms, else now.
std::chrono::steady_clock::time_point processStartTime();

}  // namespace vrex::host
