#pragma once

#include "core/router/ScreenBuilders.h"

namespace vrex {

// Registers the profile's pages in the route table: the own profile, the notifications list and its
// settings.
void registerProfileScreens(ScreenBuilders& screens);

}  // namespace vrex
