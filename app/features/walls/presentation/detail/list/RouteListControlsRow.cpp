/*
 * Lays out the sort pill, the filter pill and the grade-scale toggle in one line. The callbacks go
 * straight to the pills, and later values are passed on to them, so the row keeps no state of its
 * own.
 */
#include "features/walls/presentation/detail/list/RouteListControlsRow.h"

#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/grade/GradeScaleToggle.h"
#include "features/walls/presentation/detail/list/RouteListPills.h"

#include <QHBoxLayout>

namespace vrex {

RouteListControlsRow::RouteListControlsRow(bool sortIsDefault, int activeFilters, std::function<void()> onSort,
                                           std::function<void()> onFilter, QWidget* parent)
    : QWidget(parent),
      sort_(new RouteSortPill(std::move(onSort), sortIsDefault)),
      filter_(new RouteFilterPill(activeFilters, std::move(onFilter))),
      toggle_(new GradeScaleToggle)
{
    setObjectName(QStringLiteral("routeListControls"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Equal stretch shares what the toggle and gaps leave: at 300 wide with a 60-wide toggle, each
    // pill gets (300 - 60 - 16) / 2 = 112, if its size limits allow.
    row->addWidget(sort_, 1);
    row->addSpacing(routeListControlsMetrics::pillGap);
    row->addWidget(filter_, 1);
    row->addSpacing(routeListControlsMetrics::toggleGap);
    row->addWidget(toggle_, 0, Qt::AlignVCenter);
}

void RouteListControlsRow::setSortIsDefault(bool isDefault)
{
    sort_->setDefault(isDefault);
}

void RouteListControlsRow::setActiveFilters(int count)
{
    filter_->setActiveCount(count);
}

}  // namespace vrex
