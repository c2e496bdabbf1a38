/*
 * Computes the picker's geometry without keeping state: the groups become one top-to-bottom run of
 * items with pixel positions, and drag distances become a new sheet share and list scroll. The
 * list drag falls back on the handle drag's formula once the list is at its top, so both move the
 * sheet down at the same rate.
 */
#include "features/invites/presentation/place/WallPlaceSheetLayout.h"

#include <algorithm>

namespace vrex {

QString wallPlaceSubtitle(const WallEntity& wall)
{
    return wall.location ? wall.location->trimmed() : QString();
}

WallPlaceListLayout wallPlaceListLayout(const WallPlaceGroups& groups, const WallPlaceIndex& index)
{
    namespace m = wallPlaceSheetMetrics;
    WallPlaceListLayout layout;
    if (groups.isEmpty()) return layout;
    layout.items.reserve(groups.indoor.size() + groups.outdoor.size() + 2);
    // One running offset keeps items gapless. With both headings, a plain indoor row and an
    // outdoor row with subtitle, tops are 0, 44, 100 and 144, and contentHeight is 208 + 24 = 232.
    int top = 0;
    auto heading = [&](WallPlaceItemKind kind) {
        layout.items.push_back(WallPlaceListItem{kind, -1, top, m::headingHeight});
        top += m::headingHeight;
    };
    auto rows = [&](const std::vector<int>& walls) {
        for (const int wall : walls) {
            const int height = wallPlaceSubtitle(index.wall(wall)).isEmpty() ? m::rowHeight : m::rowWithSubtitleHeight;
            layout.items.push_back(WallPlaceListItem{WallPlaceItemKind::wall, wall, top, height});
            top += height;
        }
    };
    if (groups.showsIndoorHeading()) heading(WallPlaceItemKind::indoorHeading);
    rows(groups.indoor);
    if (groups.showsOutdoorHeading()) heading(WallPlaceItemKind::outdoorHeading);
    rows(groups.outdoor);
    layout.contentHeight = top + m::listEnd;
    return layout;
}

double wallPlaceDraggedShare(double startShare, double dragDown, double areaHeight)
{
    // Without a height, pixels can't become a share, and the division below would be by zero.
    if (areaHeight <= 0) return startShare;
    return std::clamp(startShare - dragDown / areaHeight, 0.0, wallPlaceSheetMetrics::maxShare);
}

std::optional<double> wallPlaceReleasedShare(double share)
{
    // Exactly closeShare still stays open.
    if (share < wallPlaceSheetMetrics::closeShare) return std::nullopt;
    return std::min(share, wallPlaceSheetMetrics::maxShare);
}

WallPlaceListDrag wallPlaceListDragStep(WallPlaceListDrag now, double dragDown, double areaHeight, double maxScroll)
{
    namespace m = wallPlaceSheetMetrics;
    if (areaHeight <= 0) return now;
    if (dragDown < 0) {
        // Pixels left before maxShare. At share 0.8 of 1000 px, dragging up 200 grows the sheet by
        // 150 and scrolls the list by 50.
        const double room = std::max(0.0, (m::maxShare - now.share) * areaHeight);
        const double grow = std::min(-dragDown, room);
        now.share = std::min(m::maxShare, now.share + grow / areaHeight);
        now.scroll = std::min(std::max(0.0, maxScroll), now.scroll + (-dragDown - grow));
    } else {
        const double back = std::min(dragDown, now.scroll);
        now.scroll -= back;
        now.share = wallPlaceDraggedShare(now.share, dragDown - back, areaHeight);
    }
    return now;
}

}  // namespace vrex
