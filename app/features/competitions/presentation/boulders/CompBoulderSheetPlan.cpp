/*
 * Chooses the sheet's starting name and order; defaultNameOf is called just for a new boulder,
 * where index 4 asks for name 5.
 */
#include "features/competitions/presentation/boulders/CompBoulderSheetPlan.h"

namespace vrex {

CompBoulderSheetPlan compBoulderSheetPlan(const std::optional<CompetitionBoulder>& editing, int defaultIndex,
                                          const std::function<QString(int number)>& defaultNameOf)
{
    if (editing) return {.defaultName = editing->name, .order = editing->order};
    return {.defaultName = defaultNameOf(defaultIndex + 1), .order = defaultIndex};
}

}  // namespace vrex
