/*
 * Keeps hold markers matched to their photos while photos are edited, removed or reordered. Each
 * function builds a new list and leaves its input alone. Removing or moving a photo renumbers the
 * later ones, so the route's photo list must change in the same way.
 */
#include "core/routes/PhotoHolds.h"

namespace vrex {

namespace {

RoutePoint holdStampedOnPhoto(const RoutePoint& point, int photoIndex)
{
    if (point.photoIndex == photoIndex) return point;
    RoutePoint::Changes stamp;
    stamp.photoIndex = photoIndex;
    return point.copyWith(stamp);
}

}  // namespace

QList<RoutePoint> holdsOnPhoto(const QList<RoutePoint>& points, int photoIndex)
{
    QList<RoutePoint> holds;
    for (const RoutePoint& point : points) {
        if (point.photoIndex == photoIndex) holds.append(point);
    }
    return holds;
}

// The other photos' holds come first and the new ones last, each stamped with photoIndex whatever
// index it carried.
QList<RoutePoint> withPhotoHolds(const QList<RoutePoint>& points, int photoIndex, const QList<RoutePoint>& holds)
{
    QList<RoutePoint> next;
    next.reserve(points.size() + holds.size());
    for (const RoutePoint& point : points) {
        if (point.photoIndex != photoIndex) next.append(point);
    }
    for (const RoutePoint& hold : holds) next.append(holdStampedOnPhoto(hold, photoIndex));
    return next;
}

QList<RoutePoint> withoutPhotoHolds(const QList<RoutePoint>& points, int photoIndex)
{
    QList<RoutePoint> next;
    next.reserve(points.size());
    for (const RoutePoint& point : points) {
        if (point.photoIndex == photoIndex) continue;
        // Removing photo 1 drops its holds, moves those of photo 2 to 1 and leaves photo 0 as it
        // is.
        next.append(point.photoIndex > photoIndex ? holdStampedOnPhoto(point, point.photoIndex - 1) : point);
    }
    return next;
}

QList<RoutePoint> withPhotoHoldsMovedLast(const QList<RoutePoint>& points, int photoIndex, int photoCount)
{
    const int last = photoCount - 1;
    QList<RoutePoint> next;
    next.reserve(points.size());
    for (const RoutePoint& point : points) {
        // With three photos, moving photo 0 last turns index 0 into 2, 1 into 0 and 2 into 1.
        if (point.photoIndex == photoIndex) next.append(holdStampedOnPhoto(point, last));
        else if (point.photoIndex > photoIndex) next.append(holdStampedOnPhoto(point, point.photoIndex - 1));
        else next.append(point);
    }
    return next;
}

}  // namespace vrex
