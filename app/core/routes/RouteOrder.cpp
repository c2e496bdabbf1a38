/*
 * Builds the order of a route list that spans walls and publishes it as session state, which
 * starts without a value. Equality and hashing both cover the wall id, the route ids and the
 * optional wall ids.
 */
#include "core/routes/RouteOrder.h"

#include "platform/providers/WidgetRef.h"

namespace vrex {

size_t qHash(const RouteOrder& order, size_t seed) noexcept
{
    // A missing wall list hashes like an empty one; equality still tells them apart.
    const QStringList noWallIds;
    return qHashMulti(seed, order.wallId, qHashRange(order.routeIds.begin(), order.routeIds.end()),
                      order.wallIds ? qHashRange(order.wallIds->begin(), order.wallIds->end())
                                    : qHashRange(noWallIds.begin(), noWallIds.end()));
}

const providers::StateProvider<std::optional<RouteOrder>> routeOrderProvider(
    "routeOrderProvider", [](providers::Ref&) { return std::optional<RouteOrder>(); });

RouteOrder spanningRouteOrder(const std::vector<RouteOrderEntry>& entries)
{
    RouteOrder order;
    // Set before the loop, which appends through it; an order without entries thus still has a
    // wall list.
    order.wallIds = QStringList();
    for (const RouteOrderEntry& entry : entries) {
        // Skipping the whole entry keeps both lists the same length, so an index means the same
        // route in each.
        if (entry.routeId.trimmed().isEmpty() || entry.wallId.trimmed().isEmpty()) continue;
        order.routeIds.append(entry.routeId);
        order.wallIds->append(entry.wallId);
    }
    return order;
}

void publishRouteOrder(const QWidget* context, const std::vector<RouteOrderEntry>& entries)
{
    providers::read(context, routeOrderProvider.notifier())->setState(spanningRouteOrder(entries));
}

}  // namespace vrex
