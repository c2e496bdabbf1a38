#pragma once

// A stand-in for what the training feature, not built yet, gives the tab shell: whether its timer
// is shown as a picture in picture. It carries that feature's name and shape; the training screen
// will set it from the host's picture-in-picture calls and replace this file.
#include "platform/providers/Providers.h"

namespace vrex {

// Training: the timer is shown as a picture in picture (the shell then hides its tab bar).
inline const auto pipModeProvider = providers::StateProvider<bool>("pipModeProvider", [](providers::Ref&) { return false; });

}  // namespace vrex
