/*
 * Builds slash-separated paths, each extending the one a level above it. The wall id picks the
 * collection name at every level, so a path never mixes the two spaces.
 */
#include "core/data/WallSpaceRefs.h"

#include "core/data/WallSpace.h"

namespace vrex {

namespace {
QString join(const QString& a, const QString& b) { return a + QLatin1Char('/') + b; }
}  // namespace

QString WallSpaceRefs::wallDoc(const QString& wallId) { return join(WallSpace::walls(wallId), wallId); }

QString WallSpaceRefs::routesOf(const QString& wallId) { return join(wallDoc(wallId), WallSpace::routes(wallId)); }

QString WallSpaceRefs::routeDoc(const QString& wallId, const QString& routeId)
{
    return join(routesOf(wallId), routeId);
}

QString WallSpaceRefs::commentsOf(const QString& wallId, const QString& routeId)
{
    // The route id plays no part in the choice: "o-1" with "r2" gives
    // "outdoorAreas/o-1/problems/r2/outdoorComments".
    return join(routeDoc(wallId, routeId), WallSpace::comments(wallId));
}

QString WallSpaceRefs::favoritesFor(const QString& id) { return WallSpace::favorites(id); }
QString WallSpaceRefs::routeFavoritesFor(const QString& id) { return WallSpace::routeFavorites(id); }
QString WallSpaceRefs::statsFor(const QString& id) { return WallSpace::stats(id); }

}  // namespace vrex
