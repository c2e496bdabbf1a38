/*
 * Supplies a session container with its one scorecard override, which binds
 * scorecardRescueProvider to the body rescueScorecards, so whoever reads the provider there runs
 * that body.
 */
#include "features/competitions/data/ScorecardSessionOverrides.h"

#include "core/competitions/ScorecardRescue.h"
#include "features/competitions/presentation/providers/ScorecardRescueBody.h"

namespace vrex {

std::vector<providers::Override> scorecardSessionOverrides()
{
    std::vector<providers::Override> overrides;
    overrides.push_back(scorecardRescueProvider.overrideWith(rescueScorecards));
    return overrides;
}

}  // namespace vrex
