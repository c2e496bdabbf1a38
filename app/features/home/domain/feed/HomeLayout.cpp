/*
 * Works out the number of card columns and the matching side padding; homeSide asks homeColumns,
 * so both agree on when the list has one column.
 */
#include "features/home/domain/feed/HomeLayout.h"

#include "core/widgets/layout/Adaptive.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace homeLayoutMetrics {
constexpr double columnStep = 396;  // a column of 380 and its gap
constexpr double gap = 16;
constexpr double narrowMaxWidth = 900;
}  // namespace homeLayoutMetrics

int homeColumns(double windowWidth)
{
    const double rest = windowWidth - 2 * contentSidePaddingFor(windowWidth, adaptiveMetrics::wideMaxWidth);
    if (rest <= 0) return 1;
    // n columns take 396n - 16 px, as the last one has no gap after it. Adding the gap back makes
    // 776 px give 792 / 396 = 2 columns, and 775 px only 1.
    return std::max(1, static_cast<int>(std::floor((rest + homeLayoutMetrics::gap) / homeLayoutMetrics::columnStep)));
}

double homeSide(double windowWidth)
{
    if (homeColumns(windowWidth) < 2) return contentSidePaddingFor(windowWidth, homeLayoutMetrics::narrowMaxWidth);
    return contentSidePaddingFor(windowWidth, adaptiveMetrics::wideMaxWidth);
}

}  // namespace vrex
