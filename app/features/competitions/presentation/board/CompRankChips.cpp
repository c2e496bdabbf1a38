/*
 * Describes category chips as a style for the shared segmented control; fonts and colours are
 * functions of the theme passed in, so the style stores no theme of its own.
 */
#include "features/competitions/presentation/board/CompRankChips.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"

namespace vrex {

SegmentedControlStyle compRankChipStyle()
{
    namespace m = compRankChipMetrics;
    SegmentedControlStyle style;
    style.wrap = true;
    style.gap = m::chipGap;
    style.height = m::chipHeight;
    style.paddingX = m::chipPaddingX;
    // Half the chip height of 34, which makes the ends full half circles.
    style.radius = m::chipRadius;
    style.borderWidth = m::chipBorder;
    style.content = SegmentedControlStyle::Content::centred;
    style.label = [](const AppTheme& t) { return t.chip.label.withSize(m::chipLabelSize); };
    style.weight = 500;
    style.selectedWeight = 700;
    // Reserves the width of the bolder selected label, so choosing a chip does not shift its
    // neighbours.
    style.widthAtSelectedWeight = true;
    style.colours = [](const AppTheme& t, double selection, bool hovered) {
        // Colours switch at the halfway point without blending: 0.49 still gives the plain chip.
        const bool selected = selection >= 0.5;
        SegmentColours colours;
        colours.fill = selected ? t.chip.selectedBackground : t.chip.background;
        if (hovered && !selected) colours.fill = lerpColor(colours.fill, t.colors.textPrimary, m::chipHoverTint);
        colours.border = selected ? withOpacity(t.colors.accent, m::chipSelectedBorderOpacity) : t.chip.side;
        colours.content = selected ? t.colors.accent : t.chip.label.color;
        return colours;
    };
    return style;
}

}  // namespace vrex
