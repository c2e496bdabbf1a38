/*
 * Builds the route list and feeds it the search controller's state through signals, handing
 * callers a plain QWidget.
 */
#include "features/walls/presentation/detail/WallDetailSeams.h"

#include "features/walls/presentation/detail/RouteSearchController.h"
#include "features/walls/presentation/detail/list/WallRouteList.h"

namespace vrex {

QWidget* wallRouteList(const WallRouteListInputs& inputs)
{
    auto* list = new WallRouteList(inputs.wallId, inputs.wall, inputs.sectorId, inputs.initialTag);
    if (RouteSearchController* search = inputs.search) {
        const auto follow = [list, search] { list->setSearch(search->isSearching(), search->query()); };
        // The list is the context object of both connections, so they end with it and the captured
        // pointer is not used afterwards.
        QObject::connect(search, &RouteSearchController::changed, list, follow);
        QObject::connect(search, &RouteSearchController::loadMoreRequestsChanged, list, [list] { list->requestLoadMore(); });
        // The signal reports later changes only; this call hands over a search that is already
        // running.
        follow();
    }
    return list;
}

void setWallRouteListColumns(QWidget* list, int columns, int sidePadding)
{
    // A null pointer or a widget of another type is ignored.
    if (auto* routes = qobject_cast<WallRouteList*>(list)) routes->setColumns(columns, sidePadding);
}

}  // namespace vrex
