#pragma once

// What the competitions give every session: the repository, and the bodies of the competition lists
// core declares (core/competitions/CompetitionsProviders.h).
#include "platform/providers/Override.h"

#include <vector>

namespace vrex {

std::vector<providers::Override> competitionsSessionOverrides();

}  // namespace vrex
