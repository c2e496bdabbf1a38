#pragma once

// Where the place picker's list puts its headings and rows, and how high its sheet stands while it
// is dragged; no widgets.
#include "features/invites/domain/WallPlaceGroups.h"

#include <optional>
#include <vector>

namespace vrex {

namespace wallPlaceSheetMetrics {
// The sheet's height as a share of the window's: where it opens, the most a drag up gives, and
// below which a drag down closes it.
inline constexpr double openShare = 0.8;
inline constexpr double maxShare = 0.95;
inline constexpr double closeShare = 0.5;
// Before the sheet is placed.
inline constexpr int assumedWidth = 560;
inline constexpr int assumedHeight = 640;
inline constexpr int sideInset = 20;
inline constexpr int headerAbove = 0;
inline constexpr int headerBelow = 8;
inline constexpr int closeSize = 40;
inline constexpr int closeIconSize = 24;
inline constexpr int fieldBelow = 8;
// The list.
inline constexpr int headingHeight = 44;
inline constexpr int headingIconSize = 18;
inline constexpr int headingGap = 8;
inline constexpr double headingTextSize = 14;
inline constexpr int headingWeight = 600;
inline constexpr int rowHeight = 56;
inline constexpr int rowWithSubtitleHeight = 64;
inline constexpr int rowSide = 20;
inline constexpr double circleRadius = 18;
inline constexpr double circleTint = 0.14;
inline constexpr int rowIconSize = 18;
inline constexpr int rowGap = 16;
inline constexpr int pinSize = 16;
inline constexpr double titleSize = 16;
inline constexpr int titleWeight = 500;
inline constexpr double subtitleSize = 14;
inline constexpr int textGap = 2;
inline constexpr double hoverTint = 0.04;
inline constexpr double currentTint = 0.10;
inline constexpr int listEnd = 24;
inline constexpr int noneAbove = 40;
inline constexpr double noneSize = 15;
// Rows made beyond the view, above and below.
inline constexpr int preparedMargin = 320;
// How far a press on the list moves before it drags instead of tapping.
inline constexpr int dragSlop = 6;
}  // namespace wallPlaceSheetMetrics

// What a row shows under the name: the trimmed location; empty for none.
QString wallPlaceSubtitle(const WallEntity& wall);

enum class WallPlaceItemKind { indoorHeading, outdoorHeading, wall };

struct WallPlaceListItem {
    WallPlaceItemKind kind = WallPlaceItemKind::wall;
    // The wall's index in the prepared list, for a row; -1 for a heading.
    int wall = -1;
    int top = 0;
    int height = 0;

    bool operator==(const WallPlaceListItem&) const = default;
};

struct WallPlaceListLayout {
    std::vector<WallPlaceListItem> items;
    // With the space after the last item; 0 when there is nothing to list.
    int contentHeight = 0;
};

// The indoor heading (when both groups have walls), the indoor rows, the outdoor heading and the
// outdoor rows, top to bottom; a row with a subtitle is taller.
WallPlaceListLayout wallPlaceListLayout(const WallPlaceGroups& groups, const WallPlaceIndex& index);

// The share of the window the sheet takes while dragged `dragDown` pixels (negative: up) from
// `startShare`: never above maxShare.
double wallPlaceDraggedShare(double startShare, double dragDown, double areaHeight);
// Where the sheet rests once let go at `share`: where it is, or none (it closes) below closeShare.
std::optional<double> wallPlaceReleasedShare(double share);

// A drag on the list moves the sheet and the list together: up, the sheet grows to maxShare and
// then the list scrolls on; down, the list scrolls back to its top and then the sheet comes down.
struct WallPlaceListDrag {
    double share = 0;
    double scroll = 0;

    bool operator==(const WallPlaceListDrag&) const = default;
};
WallPlaceListDrag wallPlaceListDragStep(WallPlaceListDrag now, double dragDown, double areaHeight, double maxScroll);

}  // namespace vrex
