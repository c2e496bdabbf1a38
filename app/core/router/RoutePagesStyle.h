#pragma once

// Sizes and colours of the router's own pages (error page, missing content, loaders). Plain
// widgets for now: the theme (AppColors) and the widget kit (buttons, app bar, ClimberLoader)
// take over these pages' look once they are in; the numbers here stay.
#include <QColor>

namespace vrex::routepages {

inline constexpr int kSideMargin = 32;
inline constexpr int kIconCircle = 88;
inline constexpr int kIconSize = 40;
inline constexpr int kTitlePixelSize = 20;
inline constexpr int kBodyPixelSize = 14;
inline constexpr double kBodyLineHeight = 1.45;
inline constexpr int kSpacing = 16;
inline constexpr int kNotAvailableIconSize = 48;
inline constexpr int kNotAvailableTextPixelSize = 15;
inline constexpr int kLoaderSize = 56;

// The brand blue, fixed in both modes; the circle behind the error icon is it at 8 %.
inline constexpr QRgb kBrandBlue = 0xFF1769CC;
inline constexpr double kIconCircleOpacity = 0.08;

}  // namespace vrex::routepages
