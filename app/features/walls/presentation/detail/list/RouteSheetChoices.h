#pragma once

// What the sort and filter sheets of a wall's route list offer and what a choice in them answers,
// apart from the sheets.
#include "features/walls/domain/detail/RouteListChoices.h"
#include "features/walls/domain/detail/RouteListModes.h"

#include <optional>
#include <set>
#include <vector>

namespace vrex {

using RouteListFilters = std::set<RouteListFilter>;

// What the filter sheet closes with (RouteFilterSheetResult) is the choices' own type, so the list
// hands the answer on as it is.

// The sort orders the sheet lists, in their order; "group by sector" only where grouping is
// offered (an outdoor area shown whole).
std::vector<RouteListSort> routeSortSheetModes(bool groupingOffered);

// A tap on a filter option: that filter alone, or none when it was the only one chosen (a second
// tap clears it); the grouping stays as given (false without one).
RouteFilterSheetResult routeFilterSheetTap(const RouteListFilters& given, RouteListFilter tapped,
                                           std::optional<bool> grouping);

// The grouping switch turned: the filters as given, grouped as the switch now says.
RouteFilterSheetResult routeFilterSheetSwitch(const RouteListFilters& given, bool grouped);

}  // namespace vrex
