#include "features/routes/domain/detail/RoutePaging.h"

namespace vrex {

RoutePaging routePagingFor(const std::optional<RouteOrder>& order, const QString& wallId, const QString& routeId)
{
    RoutePaging paging;
    if (!order) return paging;
    const QStringList& ids = order->routeIds;
    const qsizetype index = ids.indexOf(routeId);
    const bool onThisWall = order->wallId == wallId || order->wallIds.has_value();
    if (index < 0 || !onThisWall || ids.size() < 2) return paging;
    paging.routeIds = ids;
    paging.wallIds.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // A spanning order shorter than its routes: the rest lie on the order's own wall.
        const bool named = order->wallIds && i < order->wallIds->size();
        paging.wallIds.append(named ? order->wallIds->at(i) : order->wallId);
    }
    paging.initialIndex = static_cast<int>(index);
    return paging;
}

}  // namespace vrex
