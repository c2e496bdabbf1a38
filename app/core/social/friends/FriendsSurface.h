#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace vrex {

// The raised card of the friend flow (the new-friend banner, the friend-link page): a rounded
// surface with the shadow of its elevation in black at 38 %, drawn inside the widget's own bounds.
namespace friendsSurface {
inline constexpr double shadowOpacity = 0.38;
// The room a card of that elevation needs around it for its shadow.
int shadowRoom(double elevation);
void paintRaisedCard(QPainter& painter, const QRectF& card, double radius, const QColor& fill, double elevation);
}  // namespace friendsSurface

}  // namespace vrex
