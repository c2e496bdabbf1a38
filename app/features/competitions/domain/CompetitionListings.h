#pragma once

// How the competition lists are ordered and filtered on the device after their queries.
#include "core/competitions/CompetitionEntity.h"

#include <vector>

namespace vrex {

// Running 0, scheduled 1, finished 2, migrated 3.
int competitionStatusPriority(CompetitionStatus status);

// The organisers' list: by status priority; running and scheduled ones by their start (or creation
// when none is scheduled) ascending, finished and migrated ones newest first.
std::vector<CompetitionEntity> sortedForOrganizers(std::vector<CompetitionEntity> competitions);

// The walls' list from scheduled and running competitions: those hidden from walls dropped, running
// before scheduled, then by start (or creation) ascending.
std::vector<CompetitionEntity> shownOnWalls(std::vector<CompetitionEntity> competitions);

// A spectator's list: drafts and competitions neither running nor scheduled dropped, order kept.
std::vector<CompetitionEntity> shownToSpectators(std::vector<CompetitionEntity> competitions);

}  // namespace vrex
