#pragma once

// A route's sent ascent records as the route page shows them: the sends list's order and what each
// row says, and the part of each record the community statistics count.
#include "core/ascents/RouteStat.h"
#include "features/routes/domain/detail/RouteCommunityStats.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// Newest send first; records without a send time after all the others, in the order given.
std::vector<RouteStat> sendsNewestFirst(std::vector<RouteStat> records);

// The attempts a row shows ("3×"): none for a flash and for an imported count that is no real one.
std::optional<QString> sendAttemptsText(const RouteStat& record);

// The climber's name a row shows: the stored name trimmed, none when it is blank (the row then
// says "Climber").
std::optional<QString> sendClimberName(const RouteStat& record);

}  // namespace vrex
