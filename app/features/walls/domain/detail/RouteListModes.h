#pragma once

#include <QString>

#include <array>

namespace vrex {

// The orders of a wall's route list, in the order the sort sheet offers them.
enum class RouteListSort { bySector, newest, oldest, hardest, easiest, mostPopular, mostAttempted };

inline constexpr std::array<RouteListSort, 7> allRouteListSorts{
    RouteListSort::bySector, RouteListSort::newest,      RouteListSort::oldest,       RouteListSort::hardest,
    RouteListSort::easiest,  RouteListSort::mostPopular, RouteListSort::mostAttempted};

// The climber's own filters of a wall's route list, judged on their record of each route.
enum class RouteListFilter { notTried, inProgress, notSent, sent };

inline constexpr std::array<RouteListFilter, 4> allRouteListFilters{
    RouteListFilter::notTried, RouteListFilter::inProgress, RouteListFilter::notSent, RouteListFilter::sent};

// The three rule flags a route list can be narrowed by, by their stored names.
namespace routeListRule {
inline const QString noMatching = QStringLiteral("noMatching");
inline const QString allFeet = QStringLiteral("allFeet");
inline const QString campus = QStringLiteral("campus");
}  // namespace routeListRule

// A chip's three states, moved on by each tap: neutral → selected → excluded → neutral.
enum class ChipChoice { neutral, selected, excluded };

constexpr ChipChoice nextChipChoice(ChipChoice choice)
{
    switch (choice) {
    case ChipChoice::neutral: return ChipChoice::selected;
    case ChipChoice::selected: return ChipChoice::excluded;
    case ChipChoice::excluded: return ChipChoice::neutral;
    }
    return ChipChoice::neutral;
}

}  // namespace vrex
