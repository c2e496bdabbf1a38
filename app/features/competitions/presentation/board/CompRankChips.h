#pragma once

// The category chips of a ranking, on the climbers' board and on the organiser's ranking tab alike:
// chips without check marks in the theme's chip colours, the chosen one outlined in the accent.
#include "core/widgets/controls/SegmentedControl.h"

namespace vrex {

namespace compRankChipMetrics {
inline constexpr int chipHeight = 34;
inline constexpr int chipGap = 8;
inline constexpr int chipPaddingX = 14;
inline constexpr double chipRadius = 17;
inline constexpr double chipBorder = 1;
inline constexpr double chipLabelSize = 13.5;
inline constexpr double chipHoverTint = 0.04;
inline constexpr double chipSelectedBorderOpacity = 0.45;
}  // namespace compRankChipMetrics

SegmentedControlStyle compRankChipStyle();

}  // namespace vrex
