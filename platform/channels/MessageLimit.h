#pragma once

#include <cstddef>

namespace vrex::channels {

// The most one channel message may take in memory once decoded, unless configured otherwise:
// generous for the largest honest message (a photo's pixels for hold detection), far below what
// a hostile one could otherwise unpack to.
inline constexpr std::size_t kDefaultDecodedMessageLimit = std::size_t{64} * 1024 * 1024;

// The setting VREX_CHANNEL_MESSAGE_LIMIT (a number of bytes), else the default. A value that is
// not a positive number is ignored with a warning.
std::size_t decodedMessageLimitSetting();

}  // namespace vrex::channels
