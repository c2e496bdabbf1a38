#pragma once

// The sentence that tells an organiser what a draft still lacks, shared by the visibility bar and
// the creation wizard.
#include "core/competitions/CompetitionEntity.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// "Still missing: " and the missing things in the order given, joined by ", "; the boulders part
// names the complete boulders and the number needed (plannedBoulders, 1 when none or below 1).
QString compMissingText(const l10n::AppLocalizations& l, const std::vector<CompMissing>& missing, int completeBoulders,
                        const CompetitionEntity& competition);

// The number of complete boulders a competition needs before it can be published.
std::int64_t compBouldersNeeded(const CompetitionEntity& competition);

}  // namespace vrex
