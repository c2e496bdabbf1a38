/*
 * Works out a route's map card by returning early, so a section that stays at kind `none` also has
 * an empty `planUrl`.
 */
#include "features/routes/domain/detail/RouteMapSection.h"

namespace vrex {

RouteMapSection routeMapSectionFor(const ClimbingRoute& route, bool wallLoaded, const std::optional<QString>& wallPlan)
{
    RouteMapSection section;
    if (!wallLoaded) return section;
    const std::optional<QString> plan = routePositionPlanUrl(route.customMapImageUrl, wallPlan);
    if (!plan) return section;
    section.planUrl = *plan;
    if (const std::optional<RouteMapPosition> place = RouteMapPosition::of(route.mapX, route.mapY)) {
        section.kind = RouteMapSection::Kind::showPlace;
        section.position = *place;
    } else {
        // `position` keeps its default here, so it means something only with `showPlace`.
        section.kind = RouteMapSection::Kind::markStart;
    }
    return section;
}

}  // namespace vrex
