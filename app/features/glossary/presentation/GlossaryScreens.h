#pragma once

#include "core/router/ScreenBuilders.h"

namespace vrex {

// Registers the glossary page (GlossaryScreen, at /glossary, ?category= opening one category).
void registerGlossaryScreens(ScreenBuilders& screens);

}  // namespace vrex
