#pragma once

// What the walls list shows, worked out apart from the widgets: the search, the indoor and outdoor
// sections with the side switch, the order of the items and where each one lies for a width.
#include "core/walls/ClimbScope.h"
#include "core/walls/WallEntity.h"
#include "core/walls/WallList.h"
#include "core/competitions/widgets/PinnedCompCard.h"
#include "core/sponsored/SponsoredSelection.h"

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

namespace vrex {

namespace wallsListMetrics {
inline constexpr int toolbarHeight = 56;
inline constexpr int searchBarHeight = 60;
inline constexpr int topGap = 8;
inline constexpr int bottomInsetWithSide = 170;
inline constexpr int bottomInset = 100;
inline constexpr double maxContentWidth = 3000;
inline constexpr int columnStep = 376;
inline constexpr int gridGap = 16;
// The widest a card is laid out: one column, just short of the width where two fit.
inline constexpr int widestCardWidth = 2 * columnStep - gridGap - 1;
inline constexpr double cellTextHeight = 112;
inline constexpr double pictureHeight = 160;
// A card in one column: the picture and a text block for the name row (40) and the route row.
inline constexpr double columnTextHeight = 96;
inline constexpr int cardMarginBottom = 16;
// An ad entry in one column when nobody measured its card.
inline constexpr int sponsoredRowHeight = 112;
inline constexpr int headerHeight = 44;
inline constexpr int outdoorHeaderGapAbove = 20;
inline constexpr int scheduledGapAbove = 16;
inline constexpr int compGap = 12;
inline constexpr int columnPrepared = 810;
inline constexpr int gridPreparedCells = 3;
inline constexpr double minTextScale = 1.0;
inline constexpr double maxTextScale = 1.6;
}  // namespace wallsListMetrics

// The query test: a kept wall has the lower-cased query in its lower-cased name, location or
// district. No trimming, folding or fuzziness; an empty query keeps everything.
bool wallMatchesQuery(const WallEntity& wall, const QString& query);

// The sections of the list for the current inputs. They point into the list they were made from
// (which must outlive them), so thousands of walls are not held a second time.
struct WallsSections {
    std::vector<const WallEntity*> indoor;
    std::vector<const WallEntity*> outdoor;
    bool hasOutdoor = false;
    bool sideMode = false;
    bool showOutdoorHeader = false;
    bool showSprayHeader = false;
};
WallsSections wallsSections(const std::vector<WallEntity>& walls, const QString& query, WallsSide side);
WallsSections wallsSections(std::vector<WallEntity>&& walls, const QString& query, WallsSide side) = delete;
// The same over the shared records of the walls provider (the sections point at its records).
WallsSections wallsSections(const WallList& walls, const QString& query, WallsSide side);
WallsSections wallsSections(WallList&& walls, const QString& query, WallsSide side) = delete;

// One item of the list, in order.
struct WallsListItem {
    enum class Kind { runningComp, sprayHeader, indoorCard, sponsored, outdoorHeader, outdoorCard, scheduledComp };
    Kind kind = Kind::indoorCard;
    int index = 0;  // into the section's list (walls, competitions) or the ad index
    QRect rect;     // in the list's content coordinates
    bool operator==(const WallsListItem&) const = default;
};

struct WallsListInput {
    const WallsSections* sections = nullptr;
    std::vector<CompetitionEntity> running;
    std::vector<CompetitionEntity> scheduled;
    std::vector<Mixed> tiles;  // the indoor walls with the sponsored slots
    // In one column: the height of the ad entry's card at the width, its margin below included
    // (none: sponsoredRowHeight).
    std::function<int(int adIndex, int width)> adHeight;
};

// Where every item lies for a list of that width.
struct WallsListLayout {
    bool grid = false;
    int columns = 1;
    int sidePadding = 16;
    int contentWidth = 0;
    int cellHeight = 0;
    int topInset = 0;
    int bottomInset = 0;
    int totalHeight = 0;
    int preparedMargin = 0;  // how far beyond the visible area items are made
    std::vector<WallsListItem> items;
};
WallsListLayout layoutWallsList(const WallsListInput& input, int width, double textScale, int topSafeInset = 0);

}  // namespace vrex
