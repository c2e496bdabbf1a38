/*
 * Decides which optional buttons the hero's action row shows.
 */
#include "features/walls/presentation/detail/hero/HeroActionPlan.h"

#include "core/data/WallSpace.h"

namespace vrex {

HeroActionPlan heroActionPlan(const WallEntity& wall, const std::optional<WallSector>& sector)
{
    HeroActionPlan plan;
    const bool outdoor = isOutdoorId(wall.id);
    plan.addOutdoorPhoto = outdoor;
    plan.map = wall.mapImageUrl && !wall.mapImageUrl->isEmpty();
    // Excludes the outdoor button, so at most two options are set and the right inset peaks at 48
    // * 2 + 68 = 164.
    plan.addWallPhoto = !outdoor && !sector && wall.ownPhotoCandidates().size() < 2;
    return plan;
}

}  // namespace vrex
