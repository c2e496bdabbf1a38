#include "features/social/presentation/profile/CreatedRoutes.h"

#include "core/social/shield/ContentShield.h"
#include "core/utils/FsParse.h"

#include <exception>

namespace vrex {

std::vector<RoutePoint> safeThumbnailPoints(const firestore::Value& raw)
{
    std::vector<RoutePoint> points;
    const firestore::ValueList* list = raw.toList();
    if (!list) return points;
    for (const firestore::Value& entry : *list) {
        const firestore::ValueMap* map = entry.toMap();
        if (!map) continue;
        try {
            RoutePoint point = RoutePoint::fromMap(*map);
            if (point.photoIndex == 0) points.push_back(std::move(point));
        } catch (const std::exception&) {
            // A hold that cannot be read is left out; the card still shows.
        }
    }
    return points;
}

std::vector<firestore::DocumentSnapshot> filterCreatedRoutes(const std::vector<firestore::DocumentSnapshot>& routes,
                                                             ClimbScope scope, const ContentShield& shield)
{
    std::vector<firestore::DocumentSnapshot> kept;
    for (const firestore::DocumentSnapshot& route : routes) {
        const firestore::ValueMap data = route.data();
        if (data.value(QStringLiteral("hidden")) == firestore::Value(true)) continue;
        const QString wallId = FsParse::string(data.value(QStringLiteral("wallId")));
        if (!climbScopeAllows(scope, wallId)) continue;
        const QStringList coAuthors = FsParse::stringList(data.value(QStringLiteral("coAuthorIds")));
        if (shield.hidesRoute(FsParse::string(data.value(QStringLiteral("creatorId"))), route.id(), wallId, coAuthors))
            continue;
        kept.push_back(route);
    }
    return kept;
}

std::vector<RouteOrderEntry> createdRouteOrder(const std::vector<firestore::DocumentSnapshot>& routes)
{
    std::vector<RouteOrderEntry> order;
    order.reserve(routes.size());
    for (const firestore::DocumentSnapshot& route : routes)
        order.push_back(RouteOrderEntry{route.id(), FsParse::string(route.get(QStringLiteral("wallId")))});
    return order;
}

}  // namespace vrex
