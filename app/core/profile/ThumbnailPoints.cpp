/*
 * Parses the stored points with RoutePoint::listFrom and keeps those whose photoIndex is 0, in
 * unchanged order.
 */
#include "core/profile/ThumbnailPoints.h"

namespace vrex {

QList<RoutePoint> safeThumbnailPoints(const firestore::Value& points)
{
    QList<RoutePoint> firstPhoto;
    for (const RoutePoint& point : RoutePoint::listFrom(points)) {
        if (point.photoIndex == 0) firstPhoto.push_back(point);
    }
    return firstPhoto;
}

}  // namespace vrex
