/*
 * Collects the provider overrides a session needs for competitions: the two competition lists get
 * their watching functions, then the scorecard overrides follow in their own order. It only builds
 * the list; installing it is up to the caller.
 */
#include "features/competitions/data/CompetitionsSessionOverrides.h"

#include "core/competitions/CompetitionsProviders.h"
#include "features/competitions/data/ScorecardSessionOverrides.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"

namespace vrex {

std::vector<providers::Override> competitionsSessionOverrides()
{
    std::vector<providers::Override> overrides;
    overrides.push_back(coAuthoredCompetitionsProvider.overrideWith(&watchCoAuthoredCompetitions));
    overrides.push_back(activeCompetitionProvider.overrideWith(&watchActiveCompetitions));
    for (providers::Override& rescue : scorecardSessionOverrides()) overrides.push_back(std::move(rescue));
    return overrides;
}

}  // namespace vrex
