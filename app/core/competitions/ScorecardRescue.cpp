#include "core/competitions/ScorecardRescue.h"

namespace vrex {

// Gives an empty value and starts no work, so watching it without an override is harmless.
const providers::Provider<providers::NoValue> scorecardRescueProvider(
    "scorecardRescueProvider", [](providers::Ref&) { return providers::NoValue{}; });

}  // namespace vrex
