#pragma once

#include "platform/async/Stream.h"

namespace vrex::scopes {

// Whether the user asked the system for less motion: page transitions then only fade. Off unless
// the platform side (or a test) says otherwise.
class ReducedMotion {
public:
    static bool enabled();
    static void setEnabled(bool enabled);
    // Every change of the setting.
    static Stream<bool> changes();
};

}  // namespace vrex::scopes
