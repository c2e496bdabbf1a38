#pragma once

namespace vrex {

// The platform name that reports and analytics batches carry: the product's, whatever machine it
// runs on.
inline constexpr const char* kPlatformName = "macos";

}  // namespace vrex
