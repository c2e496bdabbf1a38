#pragma once

// The few icons of the place link sheet that the kit's glyph set has no use for elsewhere: a
// folded map, a place pin, a broken link and a clipboard. Drawn as vectors into a square.
#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace vrex {

enum class PlaceLinkGlyph { map, place, linkOff, paste };

void paintPlaceLinkGlyph(QPainter& painter, const QRectF& target, PlaceLinkGlyph glyph, const QColor& colour);
// The glyph as an icon (for buttons of the kit, which tint it).
QIcon placeLinkIcon(PlaceLinkGlyph glyph);

}  // namespace vrex
