#pragma once

// The painted pins of the map: the rounded location-pin shape, and one ready picture per colour and
// size (with its soft shadow) so thousands of pins paint as plain picture copies.
#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>

namespace vrex {

namespace mapPinMetrics {
// The shape's design box, and where its tip lies in it.
inline constexpr double designSize = 24;
// Black at 38 % with a blur of 6.
inline constexpr double shadowOpacity = 0.38;
inline constexpr double shadowBlur = 6;
inline constexpr double focusRingWidth = 2;
inline constexpr double focusRingGap = 2;
}  // namespace mapPinMetrics

// The pin shape in a box of size × size at the origin (its tip near the bottom centre, a round hole
// in its head).
QPainterPath mapPinShape(double size);

struct MapPinPicture {
    QPixmap pixmap;
    // The place of the box's bottom centre in the pixmap, in logical pixels.
    QPointF anchor;
};

// The picture of a pin of that colour and size at that device pixel ratio, made once and kept.
const MapPinPicture& mapPinPicture(QColor color, int size, double devicePixelRatio);

}  // namespace vrex
