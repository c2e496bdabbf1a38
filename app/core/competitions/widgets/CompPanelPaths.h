#pragma once

// Where an organiser's competition leads and which of the co-organised ones home lists: rules the
// panel's tiles and the home card share.
#include "core/competitions/CompetitionEntity.h"

#include <QString>

#include <vector>

namespace vrex {

// A draft continues in the creation wizard ("/comp-panel/create?id=<id>"), any other competition
// opens its organiser page ("/comp-panel/<id>"); the id is percent-encoded, so it stays one part.
QString compPanelPathOf(const CompetitionEntity& competition);

// The most rows the home card shows.
inline constexpr std::size_t kCoOrganizedCardRows = 3;

// The home card's competitions: those neither finished nor migrated, newest created first, at most
// kCoOrganizedCardRows.
std::vector<CompetitionEntity> coOrganizedCardCompetitions(std::vector<CompetitionEntity> competitions);

}  // namespace vrex
