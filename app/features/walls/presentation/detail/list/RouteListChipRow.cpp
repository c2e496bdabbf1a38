/*
 * Passes the chips on to WrapRow with this row's two spacings; the wrapping is the base's work.
 */
#include "features/walls/presentation/detail/list/RouteListChipRow.h"

namespace vrex {

RouteListChipRow::RouteListChipRow(std::vector<QWidget*> chips, QWidget* parent)
    : WrapRow(std::move(chips), routeListChipRowMetrics::spacing, routeListChipRowMetrics::runSpacing, parent)
{
    setObjectName(QStringLiteral("routeListChipRow"));
}

}  // namespace vrex
