#include "features/home/domain/feed/FeedVisibility.h"

#include "core/utils/FsParse.h"
#include "core/utils/VisibilityWindow.h"

#include <QStringList>

namespace vrex {

namespace {

// "walls/{wallId}/routes/{routeId}": the id of the document two segments above the route.
QString feedRouteWallOfPath(const firestore::DocumentSnapshot& route)
{
    const QStringList segments = route.reference().path().split(QLatin1Char('/'));
    return segments.size() >= 4 ? segments[segments.size() - 3] : QString();
}

}  // namespace

QString feedRouteWallId(const firestore::DocumentSnapshot& route)
{
    const firestore::Value wallId = route.get(QStringLiteral("wallId"));
    if (wallId.isNull() && (!route.rawData() || !route.rawData()->contains(QStringLiteral("wallId"))))
        return feedRouteWallOfPath(route);
    return FsParse::string(wallId);
}

bool feedRouteVisible(const firestore::DocumentSnapshot& route, const ContentShield& shield, bool adminMode,
                      const QString& viewerUid)
{
    if (!route.exists()) return false;
    const QString creator = FsParse::string(route.get(QStringLiteral("creatorId")));
    if (shield.hidesRoute(creator, route.id(), feedRouteWallOfPath(route))) return false;
    const bool hidden = route.get(QStringLiteral("hidden")) == firestore::Value(true);
    return isVisibleTo(creator, hidden, adminMode, viewerUid);
}

std::vector<firestore::DocumentSnapshot> visibleFeedRoutes(const std::vector<firestore::DocumentSnapshot>& routes,
                                                           const ContentShield& shield, bool adminMode,
                                                           const QString& viewerUid)
{
    std::vector<firestore::DocumentSnapshot> visible;
    for (const auto& route : routes)
        if (feedRouteVisible(route, shield, adminMode, viewerUid)) visible.push_back(route);
    return visible;
}

}  // namespace vrex
