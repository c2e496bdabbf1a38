/*
 * Plain functions that work out which sort orders the sheet offers and what a filter choice
 * answers, without changing what they are given.
 */
#include "features/walls/presentation/detail/list/RouteSheetChoices.h"

namespace vrex {

std::vector<RouteListSort> routeSortSheetModes(bool groupingOffered)
{
    std::vector<RouteListSort> modes;
    for (const RouteListSort sort : allRouteListSorts) {
        if (sort == RouteListSort::bySector && !groupingOffered) continue;
        modes.push_back(sort);
    }
    return modes;
}

RouteFilterSheetResult routeFilterSheetTap(const RouteListFilters& given, RouteListFilter tapped,
                                           std::optional<bool> grouping)
{
    // With only A chosen, tapping A answers an empty set; with A and B chosen, tapping A answers A
    // alone.
    const bool onlyOne = given.size() == 1 && given.contains(tapped);
    return {.filters = onlyOne ? RouteListFilters{} : RouteListFilters{tapped}, .grouped = grouping.value_or(false)};
}

RouteFilterSheetResult routeFilterSheetSwitch(const RouteListFilters& given, bool grouped)
{
    return {.filters = given, .grouped = grouped};
}

}  // namespace vrex
