#include "core/data/WallSpace.h"

namespace vrex {

bool isOutdoorId(const QString& id)
{
    // "^[a-z]{1,4}-", anchored at the start only.
    qsizetype letters = 0;
    while (letters < id.size() && letters < 5 && id[letters] >= u'a' && id[letters] <= u'z') ++letters;
    return letters >= 1 && letters <= 4 && letters < id.size() && id[letters] == u'-';
}

namespace {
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
