#pragma once

// The body of scorecardRescueProvider: keeps the sync engine of each competition the signed-in
// climber left a usable backup of alive for a while, four at a time, so the backups reach the
// server without the climber opening the competition again.
#include "platform/providers/Providers.h"

#include <chrono>

namespace vrex {

// Competitions rescued in one run; the rest wait for the next one.
inline constexpr int kScorecardRescuesAtOnce = 4;
// The longest one rescue keeps its engine alive.
inline constexpr std::chrono::seconds kScorecardRescueTime{120};

providers::NoValue rescueScorecards(providers::Ref& ref);

}  // namespace vrex
