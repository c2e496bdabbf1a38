/*
 * Turns a list of walls into indoor and outdoor sections, and those into one rectangle per list
 * item. The first stage filters by search text and side and sorts the outdoor part. The second
 * walks down the page with a running y, adding items in the order they are shown. Neither keeps
 * state between calls, and the sections hold pointers, so the walls must stay in place while a
 * layout is built from them.
 */
#include "features/walls/presentation/WallsListModel.h"

#include "core/widgets/layout/Adaptive.h"

#include <algorithm>
#include <cmath>

namespace vrex {

bool wallMatchesQuery(const WallEntity& wall, const QString& query)
{
    if (query.isEmpty()) return true;
    const QString needle = query.toLower();
    if (wall.name.toLower().contains(needle)) return true;
    // Location and district are optional, and a wall that lacks both can match by name only.
    if (wall.location && wall.location->toLower().contains(needle)) return true;
    return wall.district && wall.district->toLower().contains(needle);
}

namespace {

template <typename Walls>
WallsSections wallsSectionsOf(const Walls& walls, const QString& query, WallsSide side)
{
    WallsSections sections;
    // Asked of the unfiltered walls, so the answer stays the same when the search or the chosen
    // side hides every outdoor wall.
    sections.hasOutdoor = std::any_of(walls.begin(), walls.end(), [](const WallEntity& wall) { return wall.isOutdoor(); });
    // Any search text suspends the side switch, so a search covers indoor and outdoor walls
    // together.
    sections.sideMode = sections.hasOutdoor && query.isEmpty();
    const bool skipIndoor = sections.sideMode && side == WallsSide::outdoor;
    const bool skipOutdoor = sections.sideMode && side == WallsSide::indoor;
    for (const WallEntity& wall : walls) {
        if (wall.isOutdoor() ? skipOutdoor : skipIndoor) continue;
        if (!wallMatchesQuery(wall, query)) continue;
        (wall.isOutdoor() ? sections.outdoor : sections.indoor).push_back(&wall);
    }
    // Lower-cased names decide ties, so capitals do not matter.
    std::stable_sort(sections.outdoor.begin(), sections.outdoor.end(), [](const WallEntity* a, const WallEntity* b) {
        // More routes come first: walls with 12 (b), 5 (C) and 12 (A) end up as A, b, C. The
        // indoor walls are not sorted and keep the order of the input.
        if (a->routeCount != b->routeCount) return a->routeCount > b->routeCount;
        return a->name.toLower() < b->name.toLower();
    });
    // Outdoor walls outside side mode mean that there is a search text, so this header appears in
    // search results only.
    sections.showOutdoorHeader = !sections.outdoor.empty() && !sections.sideMode;
    sections.showSprayHeader = !sections.indoor.empty() && !sections.outdoor.empty();
    return sections;
}

}  // namespace

WallsSections wallsSections(const std::vector<WallEntity>& walls, const QString& query, WallsSide side)
{
    return wallsSectionsOf(walls, query, side);
}

WallsSections wallsSections(const WallList& walls, const QString& query, WallsSide side)
{
    return wallsSectionsOf(walls, query, side);
}

WallsListLayout layoutWallsList(const WallsListInput& input, int width, double textScale, int topSafeInset)
{
    namespace m = wallsListMetrics;
    using Kind = WallsListItem::Kind;
    WallsListLayout layout;
    const WallsSections empty;
    const WallsSections& sections = input.sections ? *input.sections : empty;
    const double scale = std::clamp(textScale, m::minTextScale, m::maxTextScale);
    layout.sidePadding = static_cast<int>(std::round(contentSidePaddingFor(width, m::maxContentWidth)));
    layout.contentWidth = std::max(0, width - 2 * layout.sidePadding);
    // Each column takes 376 including its gap, and the last needs no gap, hence the added 16. A
    // content width of 735 gives 751 / 376 = 1 column, and 736 gives 752 / 376 = 2.
    layout.columns = (layout.contentWidth + m::gridGap) / m::columnStep;
    layout.grid = layout.contentWidth > 0 && layout.columns >= 2;
    if (!layout.grid) layout.columns = 1;
    // Only the text part grows with the scale: 112 + 160 = 272 at 1.0, and 179.2 + 160, rounded to
    // 339, at 1.6.
    layout.cellHeight = static_cast<int>(std::round(m::cellTextHeight * scale + m::pictureHeight));
    layout.topInset = topSafeInset + m::toolbarHeight + m::searchBarHeight + m::topGap;
    layout.bottomInset = sections.hasOutdoor ? m::bottomInsetWithSide : m::bottomInset;
    layout.preparedMargin = layout.grid ? m::gridPreparedCells * layout.cellHeight : m::columnPrepared;

    const int x = layout.sidePadding;
    const int w = layout.contentWidth;
    int y = layout.topInset;
    auto add = [&layout](Kind kind, int index, QRect rect) { layout.items.push_back(WallsListItem{kind, index, rect}); };

    for (int i = 0; i < static_cast<int>(input.running.size()); ++i) {
        add(Kind::runningComp, i, QRect(x, y, w, PinnedCompCard::cardHeight));
        y += PinnedCompCard::cardHeight + m::compGap;
    }
    if (sections.showSprayHeader) {
        add(Kind::sprayHeader, 0, QRect(x, y, w, m::headerHeight));
        y += m::headerHeight;
    }
    // In one column a card's rect holds its default margin of 16 below it.
    const int columnCard =
        static_cast<int>(std::round(m::pictureHeight + m::columnTextHeight * scale)) + m::cardMarginBottom;
    if (layout.grid) {
        const CardGrid grid = cardGrid(w, layout.cellHeight);
        const int count = static_cast<int>(input.tiles.size());
        for (int i = 0; i < count; ++i) {
            const Mixed& tile = input.tiles[static_cast<std::size_t>(i)];
            // The index counts ads or indoor walls, depending on the kind, while the cell comes
            // from the tile's place among both.
            add(tile.isAd() ? Kind::sponsored : Kind::indoorCard, tile.isAd() ? tile.adIndex : tile.itemIndex,
                grid.cell(i, w).translated(x, y));
        }
        y += grid.height(count);
        if (!sections.outdoor.empty()) {
            // Added whenever outdoor cards follow, with or without a header.
            y += m::outdoorHeaderGapAbove;
            if (sections.showOutdoorHeader) {
                // For this kind the index carries the number of outdoor walls, which the header
                // displays, and not a position.
                add(Kind::outdoorHeader, static_cast<int>(sections.outdoor.size()), QRect(x, y, w, m::headerHeight));
                y += m::headerHeight;
            }
            const int outdoorCount = static_cast<int>(sections.outdoor.size());
            for (int i = 0; i < outdoorCount; ++i) add(Kind::outdoorCard, i, grid.cell(i, w).translated(x, y));
            y += grid.height(outdoorCount);
        }
        if (!input.scheduled.empty()) y += m::scheduledGapAbove;
    } else {
        for (const Mixed& tile : input.tiles) {
            if (tile.isAd()) {
                // A measured height of 0 is taken as it is, and the next item then starts at the
                // same y.
                const int height = input.adHeight ? input.adHeight(tile.adIndex, w) : m::sponsoredRowHeight;
                add(Kind::sponsored, tile.adIndex, QRect(x, y, w, height));
                y += height;
            } else {
                // At scale 1 the height is 160 + 96 + 16 = 272. The margin is part of it, so no
                // gap is added between cards.
                add(Kind::indoorCard, tile.itemIndex, QRect(x, y, w, columnCard));
                y += columnCard;
            }
        }
        if (!sections.outdoor.empty()) {
            if (sections.showOutdoorHeader) {
                add(Kind::outdoorHeader, static_cast<int>(sections.outdoor.size()), QRect(x, y, w, m::headerHeight));
                y += m::headerHeight;
            }
            for (int i = 0; i < static_cast<int>(sections.outdoor.size()); ++i) {
                add(Kind::outdoorCard, i, QRect(x, y, w, columnCard));
                y += columnCard;
            }
        }
    }
    for (int i = 0; i < static_cast<int>(input.scheduled.size()); ++i) {
        add(Kind::scheduledComp, i, QRect(x, y, w, PinnedCompCard::cardHeight));
        y += PinnedCompCard::cardHeight + m::compGap;
    }
    // y started at topInset, so the total already includes the room under the bar.
    layout.totalHeight = y + layout.bottomInset;
    return layout;
}

}  // namespace vrex
