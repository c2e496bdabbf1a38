#pragma once

// The order of the route list the user last opened a route from, so the route page can step to the
// previous or next route of that list. One order per session, replaced by every list that shows.
#include "platform/providers/Providers.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace vrex {

struct RouteOrder {
    // The wall of a one-wall list; "" for a list that spans walls.
    QString wallId;
    // The routes in display order.
    QStringList routeIds;
    // For a list that spans walls: the wall of each route, at the index of its route id.
    std::optional<QStringList> wallIds;

    bool operator==(const RouteOrder&) const = default;
};

size_t qHash(const RouteOrder& order, size_t seed = 0) noexcept;

// One route of a list that spans walls.
struct RouteOrderEntry {
    QString routeId;
    QString wallId;
    bool operator==(const RouteOrderEntry&) const = default;
};

// The session's current order; none until a list publishes one. Never cleared.
extern const providers::StateProvider<std::optional<RouteOrder>> routeOrderProvider;

// The order of a list that spans walls: the entries whose route and wall ids are both non-blank, in
// order and as given (not trimmed).
RouteOrder spanningRouteOrder(const std::vector<RouteOrderEntry>& entries);

// Publishes spanningRouteOrder(entries) in the session of the widget; an empty order replaces the
// previous one too.
void publishRouteOrder(const QWidget* context, const std::vector<RouteOrderEntry>& entries);

}  // namespace vrex
