/*
 * Chooses between the indoor and outdoor collection names by the form of the id alone. All the
 * names pass through one helper, so one id gives names from the same space.
 */
#include "core/data/WallSpace.h"

#include "platform/climbing/OutdoorId.h"

namespace vrex {

// One rule with the backend, which finds outdoor routes by it too.
bool isOutdoorId(const QString& id) { return climbing::isOutdoorId(id); }

namespace {
// The indoor name comes before the outdoor one; swapped arguments would lead to the other space's
// collection. "o-12" picks the outdoor name, "12" the indoor one.
QString pick(const QString& id, const char* indoor, const char* outdoor)
{
    return QString::fromLatin1(isOutdoorId(id) ? outdoor : indoor);
}
}  // namespace

QString WallSpace::walls(const QString& id) { return pick(id, "walls", "outdoorAreas"); }
QString WallSpace::routes(const QString& id) { return pick(id, "routes", "problems"); }
QString WallSpace::comments(const QString& id) { return pick(id, "comments", "outdoorComments"); }
QString WallSpace::favorites(const QString& id) { return pick(id, "favorites", "outdoorFavorites"); }
QString WallSpace::routeFavorites(const QString& id) { return pick(id, "routeFavorites", "outdoorRouteFavorites"); }
QString WallSpace::stats(const QString& id) { return pick(id, "userRouteStats", "outdoorStats"); }

}  // namespace vrex
