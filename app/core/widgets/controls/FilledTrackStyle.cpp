/*
 * Turns a FilledTrackLook into the style a SegmentedControl draws itself with: fixed sizes worked
 * out here, and callbacks that take their colours from the theme when they are called.
 */
#include "core/widgets/controls/FilledTrackStyle.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>

namespace vrex {

SegmentedControlStyle filledTrackStyle(const FilledTrackLook& look)
{
    SegmentedControlStyle style;
    style.stretch = true;
    style.framePadding = look.inset;
    style.gap = look.inset;
    // The inset is taken off at top and bottom: the default 40 with an inset of 3 leaves segments
    // 34 high.
    style.height = look.height - 2 * look.inset;
    style.paddingX = look.paddingX;
    // Taking the inset off keeps both curves around the same centre: 12 outside, 9 inside.
    style.radius = look.radius - look.inset;
    style.iconSize = look.iconSize;
    style.iconGap = look.iconGap;
    style.content = SegmentedControlStyle::Content::centred;
    // The callbacks outlive this call, so they capture copies of the numbers and not the look,
    // which is only a reference.
    const double textSize = look.textSize;
    style.label = [textSize](const AppTheme&) { return TextStyle{.size = textSize}; };
    style.weight = look.weight;
    style.selectedWeight = look.weight;
    const double trackOpacity = look.trackOpacity;
    style.colours = [trackOpacity](const AppTheme& t, double selection, bool hovered) {
        SegmentColours colours;
        colours.content = t.colors.textSecondary;
        // The colours switch at the halfway point of the selection and are not blended; a selected
        // segment ignores the hover.
        if (selection >= 0.5) {
            colours.fill = t.scheme.primary;
            colours.content = t.scheme.onPrimary;
        } else if (hovered) {
            colours.fill = withOpacity(t.colors.textPrimary, trackOpacity);
        }
        return colours;
    };
    const double radius = look.radius;
    style.paintFrame = [trackOpacity, radius](QPainter& painter, const SegmentedControl& control) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colorsOf(&control).textPrimary, trackOpacity));
        painter.drawRoundedRect(QRectF(control.rect()), radius, radius);
    };
    return style;
}

}  // namespace vrex
