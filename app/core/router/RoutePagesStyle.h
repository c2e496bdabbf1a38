#pragma once

// Sizes of the router's own pages (error page, missing content, loaders); their colours and text
// styles come from the theme.
namespace vrex::routepages {

inline constexpr int kSideMargin = 32;
inline constexpr int kIconCircle = 88;
inline constexpr int kIconSize = 40;
inline constexpr int kTitlePixelSize = 20;
inline constexpr int kTitleWeight = 800;
inline constexpr int kBodyPixelSize = 14;
inline constexpr double kBodyLineHeight = 1.45;
inline constexpr int kSpacing = 16;
inline constexpr int kHomeIconSize = 20;
inline constexpr double kHomeButtonRadius = 12;
inline constexpr int kBackIconSize = 24;
inline constexpr int kNotAvailableIconSize = 48;
inline constexpr int kNotAvailableTextPixelSize = 15;
inline constexpr int kNotAvailableTextWeight = 600;
inline constexpr int kLoaderSize = 56;
// The circle behind the error icon: the brand blue at 8 %.
inline constexpr double kIconCircleOpacity = 0.08;

}  // namespace vrex::routepages
