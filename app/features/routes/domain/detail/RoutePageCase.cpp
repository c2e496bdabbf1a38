#include "features/routes/domain/detail/RoutePageCase.h"

#include "core/utils/VisibilityWindow.h"

namespace vrex {

RoutePageCase routePageCaseFor(const std::optional<ClimbingRoute>& route, const QString& wallId,
                               const QString& viewerUid, bool adminMode, const ContentShield& shield)
{
    if (!route) return RoutePageCase::gone;
    if (!isVisibleTo(route->creatorId, route->hidden, adminMode, viewerUid)) return RoutePageCase::gone;
    const bool ownRoute = !viewerUid.isEmpty() && viewerUid == route->creatorId;
    // Only the creator and the route's own path count: co-authors are not asked about.
    if (!ownRoute && shield.hidesRoute(route->creatorId, route->id, wallId)) {
        return shield.hidesUser(route->creatorId) ? RoutePageCase::authorBlocked : RoutePageCase::routeReported;
    }
    return RoutePageCase::route;
}

}  // namespace vrex
