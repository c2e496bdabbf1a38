#pragma once

#include "core/walls/WallEntity.h"

#include <QString>

#include <optional>

namespace vrex {

namespace wallDetailLayoutMetrics {
// A card column and the gap after it.
inline constexpr double columnStep = 436;
inline constexpr double columnGap = 16;
inline constexpr int maxColumns = 6;
// The centred column of a page of one column.
inline constexpr double singleColumnWidth = 820;
// The hero's title keeps this much free on its right per optional action, and this much besides
// (the always-shown info button, the row's margin and the spacing).
inline constexpr int actionInset = 48;
inline constexpr int baseInset = 68;
}  // namespace wallDetailLayoutMetrics

// The route card columns of the wall page at the width the page is given: max(1, ⌊(usable + 16) /
// 436⌋) of the width left by the wide side padding (1 when nothing is left), so at most six.
int wallColumns(double width);

// The left and right padding of the wall page's content below its header: the centred 820 column
// with fewer than two columns, else the wide side padding.
double wallSide(double width);

// Which of the hero's optional actions the wall page shows, in the row's order before the info
// button: adding a photo of an outdoor place (an area or sector), the wall's plan when it has one,
// and adding a photo to an indoor wall without a sector that has fewer than two of its own.
struct WallHeroActions {
    bool addOutdoorPhoto = false;
    bool map = false;
    bool addWallPhoto = false;

    int optionalCount() const { return int(addOutdoorPhoto) + int(map) + int(addWallPhoto); }
    // What the hero's title block keeps free on its right for the row.
    int titleRightInset() const;
    bool operator==(const WallHeroActions&) const = default;
};

WallHeroActions wallHeroActions(const WallEntity& wall, const std::optional<WallSector>& sector);

// The hero's key: "wall-<wall id>", with "-<sector id>" when a sector is shown.
QString wallHeroKey(const QString& wallId, const std::optional<WallSector>& sector);

}  // namespace vrex
