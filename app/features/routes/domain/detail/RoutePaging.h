#pragma once

// Whether the route page steps through the list the user came from: the route order that list
// published, read once when the page opens. It pages only over an order of at least two routes that
// holds the opened route and either lies on the page's wall or names each route's wall.
#include "core/routes/RouteOrder.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

struct RoutePaging {
    // One entry per page, same length; both empty when the page shows its one route.
    QStringList routeIds;
    QStringList wallIds;
    // The page the pager opens on: the opened route's first place in the order.
    int initialIndex = 0;

    bool isPaging() const { return !routeIds.isEmpty(); }
    bool operator==(const RoutePaging&) const = default;
};

RoutePaging routePagingFor(const std::optional<RouteOrder>& order, const QString& wallId, const QString& routeId);

}  // namespace vrex
