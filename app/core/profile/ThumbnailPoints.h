#pragma once

#include "core/routes/RoutePoint.h"
#include "platform/firestore/Value.h"

#include <QList>

namespace vrex {

// The holds a route's list thumbnail marks, from a route document's `points` value: those on its
// first photo, in stored order. A missing value, or one that is not a list, gives none; elements
// that are not maps or lack a numeric position are skipped.
QList<RoutePoint> safeThumbnailPoints(const firestore::Value& points);

}  // namespace vrex
