#pragma once

#include <QIcon>

#include <functional>

class QPainter;

namespace vrex {

// A one-colour icon (tinted where it is painted, paintIcon / IconView) drawn with lines 2 units wide
// on a 24-unit grid, at a size that stays sharp when shrunk. `draw` gets the painter with its pen
// set and the size of one unit.
QIcon drawnLineIcon(const std::function<void(QPainter&, double unit)>& draw, Qt::PenCapStyle cap = Qt::RoundCap,
                    Qt::PenJoinStyle join = Qt::RoundJoin);

// The crop icon of the hold tools: two interlocking right angles.
QIcon holdCropIcon();

}  // namespace vrex
