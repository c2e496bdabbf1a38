#pragma once

#include "core/router/ScreenBuilders.h"

namespace vrex {

// The meetups pages of the route table: "MeetupsScreen".
void registerInvitesScreens(ScreenBuilders& screens);

}  // namespace vrex
