/*
 * Chooses one picture for a tile from three fields of the route document and adds the holds last.
 * The holds are read before the choice because having any rules out the community photo.
 */
#include "features/home/domain/feed/RouteThumbPicture.h"

#include "core/profile/ThumbnailPoints.h"
#include "core/utils/FsParse.h"

namespace vrex {

RouteThumbPicture routeThumbPicture(const std::optional<firestore::ValueMap>& route)
{
    if (!route) return {};
    const QStringList photos = FsParse::stringList(route->value(QStringLiteral("imageUrls")));
    const QList<RoutePoint> holds = safeThumbnailPoints(route->value(QStringLiteral("points")));
    const std::optional<QString> community = FsParse::nonEmpty(route->value(QStringLiteral("communityPhotoUrl")));
    RouteThumbPicture picture;
    // With a community photo, two holds and no "imageUrls", this branch is skipped and the single
    // "imageUrl" is tried.
    if (community && holds.isEmpty()) {
        picture.url = community;
    } else if (!photos.isEmpty()) {
        picture.url = photos.front();
    } else {
        picture.url = FsParse::nonEmpty(route->value(QStringLiteral("imageUrl")));
    }
    if (picture.url) picture.points = holds;
    return picture;
}

}  // namespace vrex
