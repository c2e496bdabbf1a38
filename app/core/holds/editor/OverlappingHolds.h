#pragma once

#include "core/routes/RoutePoint.h"

#include <QList>
#include <QSizeF>

namespace vrex {

// The indices of holds that overlap another hold, each once, in the order found (pairs i < j in
// order), measured in pixels of the photo laid out at `box`: markers have a fixed pixel radius, so
// the same holds may overlap in a small layout and not in a large one. Compares every pair: run it
// when the list or the box changes, not on every frame.
QList<int> overlappingHolds(const QList<RoutePoint>& points, QSizeF box);

}  // namespace vrex
