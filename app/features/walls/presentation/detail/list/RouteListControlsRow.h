#pragma once

// The row above a wall's route list: the sort pill and the filter pill sharing the width 8 apart,
// then 8 of space and the grade-scale toggle. The list places it and keeps its values current.
#include <QWidget>

#include <functional>

namespace vrex {

class GradeScaleToggle;
class RouteFilterPill;
class RouteSortPill;

namespace routeListControlsMetrics {
inline constexpr int pillGap = 8;
inline constexpr int toggleGap = 8;
}  // namespace routeListControlsMetrics

class RouteListControlsRow : public QWidget {
    Q_OBJECT
public:
    RouteListControlsRow(bool sortIsDefault, int activeFilters, std::function<void()> onSort,
                         std::function<void()> onFilter, QWidget* parent = nullptr);

    void setSortIsDefault(bool isDefault);
    void setActiveFilters(int count);

    RouteSortPill* sortPill() const { return sort_; }
    RouteFilterPill* filterPill() const { return filter_; }
    GradeScaleToggle* scaleToggle() const { return toggle_; }

private:
    RouteSortPill* sort_;
    RouteFilterPill* filter_;
    GradeScaleToggle* toggle_;
};

}  // namespace vrex
