#pragma once

#include <cstdint>

namespace vrex::clock {

// How many times a clock was installed or removed in this process (Clock::install). Memory drawn
// from the time (such as the last stamp handed out) belongs to the clock it came from: once this
// changes, the time line is another one.
std::uint64_t clockInstalls();

}  // namespace vrex::clock
