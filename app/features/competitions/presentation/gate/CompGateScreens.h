#pragma once

#include "core/router/ScreenBuilders.h"

namespace vrex {

// The joining pages of the route table: "CompGateScreen" ("/competitions/:compId/gate") and
// "CompJoinLinkScreen" ("/comp/:token", the shared link that fills in the password and joins).
void registerCompetitionGateScreens(ScreenBuilders& screens);

}  // namespace vrex
