#pragma once

#include "platform/providers/Override.h"

#include <vector>

namespace vrex {

// What every session container is given of the scorecards: the body of scorecardRescueProvider,
// which writes the backups an earlier run left behind through the sync engine.
std::vector<providers::Override> scorecardSessionOverrides();

}  // namespace vrex
