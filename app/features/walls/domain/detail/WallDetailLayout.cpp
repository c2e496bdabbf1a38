/*
 * Works out the wall page's columns, side padding, hero actions and hero key from the width or the
 * wall's data alone.
 */
#include "features/walls/domain/detail/WallDetailLayout.h"

#include "core/data/WallSpace.h"
#include "core/widgets/layout/Adaptive.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace wallLayoutM = wallDetailLayoutMetrics;

int wallColumns(double width)
{
    const double side = contentSidePaddingFor(width, adaptiveMetrics::wideMaxWidth);
    const double usable = width - 2 * side;
    if (usable <= 0) return 1;
    // The last column needs no gap after it, so one gap is added before dividing: 856 usable gives
    // 872 / 436 = 2 columns, 855 gives 1.
    return std::max(1, static_cast<int>(std::floor((usable + wallLayoutM::columnGap) / wallLayoutM::columnStep)));
}

double wallSide(double width)
{
    if (wallColumns(width) < 2) return contentSidePaddingFor(width, wallLayoutM::singleColumnWidth);
    return contentSidePaddingFor(width, adaptiveMetrics::wideMaxWidth);
}

int WallHeroActions::titleRightInset() const
{
    return wallLayoutM::actionInset * optionalCount() + wallLayoutM::baseInset;
}

WallHeroActions wallHeroActions(const WallEntity& wall, const std::optional<WallSector>& sector)
{
    WallHeroActions actions;
    const bool outdoor = isOutdoorId(wall.id);
    actions.addOutdoorPhoto = outdoor;
    actions.map = wall.mapImageUrl && !wall.mapImageUrl->isEmpty();
    // This needs an indoor wall and addOutdoorPhoto an outdoor one, so at most two actions show
    // together and titleRightInset() reaches at most 2 × 48 + 68 = 164.
    actions.addWallPhoto = !outdoor && !sector && wall.ownPhotoCandidates().size() < 2;
    return actions;
}

QString wallHeroKey(const QString& wallId, const std::optional<WallSector>& sector)
{
    QString key = QStringLiteral("wall-") + wallId;
    if (sector) key += QLatin1Char('-') + sector->id;
    return key;
}

}  // namespace vrex
