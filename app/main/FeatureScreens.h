#pragma once

#include "core/router/ScreenBuilders.h"
#include "platform/providers/Override.h"

#include <memory>
#include <vector>

namespace vrex {

// The composition root of the feature libraries linked into the app: the only place that knows
// every feature; core never includes one.

// The features' screens for the session's route table, registered by the screen names of the
// table. Screens nobody registers stay placeholders.
std::shared_ptr<const ScreenBuilders> featureScreens();

// What every new session container is given: the features' screens, and the features' bodies
// of providers core declares and reads (core/account's sign-in state, user by id and role; the
// walls, routes, meetups and competitions lists).
std::vector<providers::Override> featureSessionOverrides();

}  // namespace vrex
