/*
 * Holds the sheet's measurements and colours as compile-time constants, so that layout and
 * painting code can share the same numbers. The first namespace has lengths, text sizes and
 * weights, the second the colours and the opacities laid over them. Being inline, each constant is
 * one object however many sources include it.
 */
#pragma once

// The sizes and the look of the place link sheet and its controls.
#include "core/theme/AppColors.h"

namespace vrex {

namespace placeLinkSheetMetrics {
inline constexpr int maxWidth = 640;
inline constexpr double maxHeightShare = 0.88;
// A 24-pixel icon centred in this 44-pixel box has 10 pixels free on each side.
inline constexpr int headerIconBox = 44;
inline constexpr int headerIconSize = 24;
inline constexpr double headerIconRadius = 12;
inline constexpr int headerGap = 12;
inline constexpr double titleSize = 18;
inline constexpr int titleWeight = 800;
inline constexpr double subtitleSize = 12;
inline constexpr int sectionGap = 18;
inline constexpr double labelSize = 13;
inline constexpr int labelGap = 8;
inline constexpr int fieldHeight = 52;
// Centred in the 52-pixel field, a 36-pixel button leaves 8 pixels above and below.
inline constexpr int fieldButtonSize = 36;
inline constexpr int fieldButtonIcon = 20;
inline constexpr int searchGap = 12;
inline constexpr int searchHeight = 46;
inline constexpr double searchRadius = 12;
inline constexpr int searchIconSize = 18;
inline constexpr int searchSpinnerSize = 16;
inline constexpr double errorSize = 12.5;
inline constexpr int errorWeight = 600;
inline constexpr int errorGap = 10;
inline constexpr double candidatesTitleSize = 13;
// With rows of 58 and gaps of 8, three rows take 190 and fit; four take 256, so the list scrolls
// from the fourth on.
inline constexpr int candidatesListMaxHeight = 220;
inline constexpr int candidateGap = 8;
inline constexpr int candidateHeight = 58;
inline constexpr double candidateRadius = 12;
inline constexpr double candidateBorder = 1;
// Thicker than the plain border, so selection shows in the outline as well as in the colour.
inline constexpr double candidateSelectedBorder = 1.5;
inline constexpr int candidateIconSize = 20;
inline constexpr double candidateNameSize = 13.5;
inline constexpr double candidateAddressSize = 12;
inline constexpr int saveHeight = 56;
inline constexpr double saveRadius = 16;
inline constexpr double saveTextSize = 16;
inline constexpr int saveSpinnerSize = 20;
inline constexpr int removeHeight = 48;
inline constexpr int removeGap = 10;
}  // namespace placeLinkSheetMetrics

namespace placeLinkSheetLook {
// The accent of the sheet (its header, selected place and search button).
inline constexpr QColor accent = brand::blue;
inline constexpr QColor errorRed = brand::errorRed;
// The opacities are fractions from 0 to 1; 0.12 is about 31 of 255 in alpha.
inline constexpr double headerTint = 0.12;
inline constexpr double selectedTint = 0.08;
inline constexpr double hoverOpacity = 0.06;
inline constexpr double disabledOpacity = 0.5;
inline constexpr double borderOpacity = 0.18;
}  // namespace placeLinkSheetLook

}  // namespace vrex
