/*
 * Decides which routes the feed shows by handing the fields, id and wall of a route to
 * homeRouteShown. The shield is given the wall from the document's path, whereas feedRouteWallId
 * prefers the stored "wallId" field.
 */
#include "features/home/domain/feed/FeedVisibility.h"

#include "core/utils/FsParse.h"
#include "features/home/domain/feed/HomeTileFacts.h"
#include "core/utils/VisibilityWindow.h"

#include <QStringList>

namespace vrex {

namespace {

// "walls/{wallId}/routes/{routeId}": the id of the document two segments above the route.
QString feedRouteWallOfPath(const firestore::DocumentSnapshot& route)
{
    const QStringList segments = route.reference().path().split(QLatin1Char('/'));
    // "walls/w1/routes/r1" has four segments, so index 4 - 3 = 1 picks "w1"; a shorter path gives
    // an empty id.
    return segments.size() >= 4 ? segments[segments.size() - 3] : QString();
}

}  // namespace

QString feedRouteWallId(const firestore::DocumentSnapshot& route)
{
    const firestore::Value wallId = route.get(QStringLiteral("wallId"));
    // Null alone does not tell a missing field from a stored null. Only a missing field, or a
    // document without data, falls back to the path; a stored null goes on to FsParse::string.
    if (wallId.isNull() && (!route.rawData() || !route.rawData()->contains(QStringLiteral("wallId"))))
        return feedRouteWallOfPath(route);
    return FsParse::string(wallId);
}

bool feedRouteVisible(const firestore::DocumentSnapshot& route, const ContentShield& shield, bool adminMode,
                      const QString& viewerUid)
{
    // The data is dereferenced below, so this check has to come first.
    if (!route.exists() || !route.rawData()) return false;
    return homeRouteShown(*route.rawData(), route.id(), feedRouteWallOfPath(route), shield, HomeViewer{viewerUid, adminMode});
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
