#pragma once

// The sort and the filter sheet of a wall's route list. Each lists its choices; a tap on one (or on
// the grouping switch) closes the sheet at once with the answer. They keep no state beyond what
// they were opened with.
#include "features/walls/presentation/detail/list/RouteSheetChoices.h"
#include "features/walls/presentation/detail/list/RouteSheetParts.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace vrex {

class ToggleSwitch;

// "Sort routes": one row per order (routeSortSheetModes), the current one selected.
class RouteSortSheet : public RouteListSheet {
    Q_OBJECT
public:
    RouteSortSheet(RouteListSort current, bool groupingOffered, QWidget* parent = nullptr);
    const std::vector<RouteSortOption*>& options() const { return options_; }

private:
    std::vector<RouteSortOption*> options_;
};

// "Filter routes": with a grouping value, the "Group by sector" switch and a divider first; then one
// row per personal filter, selected when it is in the given set.
class RouteFilterSheet : public RouteListSheet {
    Q_OBJECT
public:
    RouteFilterSheet(RouteListFilters filters, std::optional<bool> grouping, QWidget* parent = nullptr);
    const std::vector<RouteFilterOption*>& options() const { return options_; }
    // None without a grouping value.
    ToggleSwitch* groupingSwitch() const { return switch_; }

private:
    std::vector<RouteFilterOption*> options_;
    ToggleSwitch* switch_ = nullptr;
};

// Opens the sort sheet on the root navigator: the chosen order, or none when it was dismissed.
QCoro::Task<std::optional<RouteListSort>> showRouteSortSheet(QWidget* context, RouteListSort current,
                                                             bool groupingOffered);

// Opens the filter sheet: the new filters and grouping, or none when it was dismissed. `grouping`
// is given only where grouping is offered (the list's current grouping).
QCoro::Task<std::optional<RouteFilterSheetResult>> showRouteFilterSheet(QWidget* context, RouteListFilters filters,
                                                                        std::optional<bool> grouping);

}  // namespace vrex
