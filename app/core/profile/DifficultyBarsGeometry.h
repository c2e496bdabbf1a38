#pragma once

// Where the difficulty chart's columns, bars, counts and labels lie in a given area, worked out
// apart from painting.
#include <QRectF>
#include <QSizeF>

#include <map>
#include <vector>

namespace vrex {

namespace difficultyBarsLayout {
inline constexpr double barInset = 1.5;
inline constexpr double countBoxHeight = 18;
inline constexpr double labelGap = 4;
}  // namespace difficultyBarsLayout

struct DifficultyColumn {
    int level = 0;
    int count = 0;
    // The column's whole slot, the bar (bottom-aligned above the label), the count's 18-high slot
    // right above the bar (empty for no sends) and the label's box 4 under the bar.
    QRectF slot;
    QRectF bar;
    QRectF countBox;
    QRectF labelBox;
};

// One equal-width column per level from 0 to the highest level of the map (levels without sends
// too); bars of difficultyBarHeight. The labels take labelHeight at the bottom. Empty map: none.
std::vector<DifficultyColumn> difficultyBarsGeometry(const std::map<int, int>& levels, QSizeF size, double labelHeight);

}  // namespace vrex
