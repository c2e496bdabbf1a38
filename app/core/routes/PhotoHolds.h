#pragma once

#include "core/routes/RoutePoint.h"

#include <QList>

namespace vrex {

// A route keeps one list of holds for all its photos; a hold's photo index is its photo's position
// in the route's photo list. These are the changes of that list when one photo's holds are edited
// or its photo leaves or moves, the same in every editor.

// The holds of one photo, in list order.
QList<RoutePoint> holdsOnPhoto(const QList<RoutePoint>& points, int photoIndex);

// After the holds of one photo were edited: the holds of every other photo in their order, then the
// given ones, each stamped with the photo's index (so an edited photo's holds stand last).
QList<RoutePoint> withPhotoHolds(const QList<RoutePoint>& points, int photoIndex, const QList<RoutePoint>& holds);

// After a photo left the list: its holds dropped, those of later photos one index lower, the rest
// unchanged and in order.
QList<RoutePoint> withoutPhotoHolds(const QList<RoutePoint>& points, int photoIndex);

// After a photo moved to the end of a list of `photoCount`: its holds take the last index, those of
// later photos one index lower, the rest unchanged; the order of the list stays.
QList<RoutePoint> withPhotoHoldsMovedLast(const QList<RoutePoint>& points, int photoIndex, int photoCount);

}  // namespace vrex
