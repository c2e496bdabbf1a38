#pragma once

// The colours of the pieces that recur across views beyond the mode's set (AppColors): the ink and
// veil over photos, shadows, the loading placeholders, the map's stand-in, a mid grey.
// Each is stated here once; a piece that follows the mode has a light and a dark value.
#include "core/theme/AppColors.h"

namespace vrex {

// A colour with its alpha replaced by an 8-bit value (0..255), as a shade "at 90 of 255".
inline QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    return colour;
}

// Over a photo, a camera picture, a map or a viewer's dark page: the same in both modes, since what
// lies under it is the same.
namespace onPhoto {
// Text, icons, strokes, knobs and dots over the picture.
inline constexpr QColor ink = brand::white;
// The shades, scrims, pills and dims under that ink, always at an opacity; a photo's letterbox.
inline constexpr QColor veil = argb(0xFF000000);
// A warning over the picture: a crop that cannot be applied.
inline constexpr QColor warning = argb(0xFFFFB300);
}  // namespace onPhoto

// The generated problems' holds over a wall photo, by what a hold is for, wherever they are drawn
// (the editor, its handles, the option previews, the zones, the welcome guide's pictures): the same
// in both modes, as the photo is. The easy grips share the start's green, the top its amber.
namespace gripColours {
inline constexpr QColor start = argb(0xFF2E9D4A);
inline constexpr QColor easy = start;
inline constexpr QColor medium = argb(0xFFF08C00);
inline constexpr QColor hard = argb(0xFFD93636);
inline constexpr QColor top = onPhoto::warning;
inline constexpr QColor feet = argb(0xFF6D8796);
inline constexpr QColor feetLine = argb(0xFFCFE0EA);
// The reach of a move around a hold, and the lasso that picks holds.
inline constexpr QColor reach = argb(0xFF2F86F6);
inline constexpr QColor lasso = argb(0xFF29B6F6);
}  // namespace gripColours

// A drop shadow under a card, a pin, a knob or a button, at an opacity, in both modes.
inline constexpr QColor shadowInk = argb(0xFF000000);

// The loading placeholders' shimmer: the shapes rest in the base and a highlight sweeps over them.
// Light: a grey a step under the white surface; dark: the dark set's border, a step above its surface.
struct SkeletonColors {
    QColor base;
    QColor highlight;
};
inline constexpr SkeletonColors lightSkeleton{argb(0xFFEEEEEE), argb(0xFFFAFAFA)};
inline constexpr SkeletonColors darkSkeleton{argb(0xFF262A3E), argb(0xFF30354C)};
constexpr const SkeletonColors& skeletonColors(bool dark) { return dark ? darkSkeleton : lightSkeleton; }

// The map's stand-in while its tiles load or cannot: a blank street map's paper and its grid. The
// same in both modes, as the tiles it stands for are.
namespace mapPlaceholder {
inline constexpr QColor paper = argb(0xFFE0E0E0);
inline constexpr QColor grid = argb(0xFFD3D3D3);
}  // namespace mapPlaceholder

// A mid grey that reads over both modes' surfaces and over a photo's shade: the broken-image glyph
// of a photo that could not be shown, the private route's mark, the grid of a chart.
inline constexpr QColor mediumGrey = argb(0xFF9E9E9E);

}  // namespace vrex
