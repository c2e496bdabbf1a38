#include "core/holds/landscape/LandscapePhoto.h"

#include <algorithm>

namespace vrex {

QList<RoutePoint> landscapeHoldsOn(const QList<RoutePoint>& points, int photoIndex)
{
    QList<RoutePoint> holds;
    for (const RoutePoint& point : points) {
        if (point.photoIndex == photoIndex) holds.append(point);
    }
    return holds;
}

QList<RoutePoint> landscapeWithPhotoHolds(const QList<RoutePoint>& points, int photoIndex, const QList<RoutePoint>& holds)
{
    QList<RoutePoint> next;
    next.reserve(points.size() + holds.size());
    for (const RoutePoint& point : points) {
        if (point.photoIndex != photoIndex) next.append(point);
    }
    RoutePoint::Changes stamp;
    stamp.photoIndex = photoIndex;
    for (const RoutePoint& hold : holds) next.append(hold.copyWith(stamp));
    return next;
}

int landscapeStartIndex(int index, qsizetype photoCount)
{
    if (photoCount <= 0) return 0;
    return std::clamp(index, 0, int(photoCount) - 1);
}

}  // namespace vrex
