/*
 * Hands both ids to the links library, route id first, and returns the slug unchanged.
 */
#include "core/utils/ShortSlugUtils.h"

#include "platform/links/RouteLinks.h"

namespace vrex {

QString ShortSlugUtils::forRoute(const QString& routeId, const QString& wallId)
{
    return links::routeShortSlug(routeId, wallId);
}

}  // namespace vrex
