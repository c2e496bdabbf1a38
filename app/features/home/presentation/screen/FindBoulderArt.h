#pragma once

#include <QRectF>

class QPainter;

namespace vrex {

// The find-a-wall card's picture, drawn in code: an indoor bouldering wall under a soft light,
// with panels leaning at two angles and coloured holds in a fixed pattern, covering the rectangle.
void paintFindBoulderArt(QPainter& painter, const QRectF& target);

}  // namespace vrex
