/*
 * Turns a count per level into the rectangles of a column chart. One pass finds the highest count
 * as the common scale, a second walks the levels from 0 up and lays out each column with a height
 * from difficultyBarHeight.
 */
#include "core/profile/DifficultyBarsGeometry.h"

#include "core/profile/ProfileStats.h"

#include <algorithm>

namespace vrex {

std::vector<DifficultyColumn> difficultyBarsGeometry(const std::map<int, int>& levels, QSizeF size, double labelHeight)
{
    namespace m = difficultyBarsLayout;
    std::vector<DifficultyColumn> columns;
    // The map is sorted, so its last key is the highest level. A highest level of -1 would make
    // the count 0 and the width a division by zero.
    if (levels.empty() || levels.rbegin()->first < 0) return columns;
    int highestCount = 0;
    for (const auto& [level, count] : levels) highestCount = std::max(highestCount, count);
    const int count = levels.rbegin()->first + 1;
    const double width = size.width() / count;
    const double barBottom = size.height() - labelHeight - m::labelGap;
    columns.reserve(static_cast<std::size_t>(count));
    for (int level = 0; level < count; ++level) {
        DifficultyColumn column;
        column.level = level;
        const auto it = levels.find(level);
        // A level missing from the map keeps its column, with count 0 and the empty bar.
        column.count = it == levels.end() ? 0 : it->second;
        column.slot = QRectF(level * width, 0, width, size.height());
        const double barHeight = difficultyBarHeight(column.count, highestCount);
        // With a width of 300 and 10 levels a slot is 30 wide, so the bar of level 2 starts at
        // 61.5 and is 27 wide.
        column.bar = QRectF(level * width + m::barInset, barBottom - barHeight, width - 2 * m::barInset, barHeight);
        if (column.count > 0) column.countBox = QRectF(level * width, column.bar.top() - m::countBoxHeight, width, m::countBoxHeight);
        column.labelBox = QRectF(level * width, barBottom + m::labelGap, width, labelHeight);
        columns.push_back(column);
    }
    return columns;
}

}  // namespace vrex
