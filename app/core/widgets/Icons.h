#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace vrex {

// The kit's own line icons, drawn as vectors (no icon font on the desktop), in the Material
// shapes the screens name.
enum class Glyph {
    arrowBack,
    close,
    cloudOff,
    refresh,
    errorOutline,
    checkCircleOutline,
    home,
    inbox,
    exploreOff,
    searchOff,
};

QIcon glyphIcon(Glyph glyph);

// Icons are drawn in one colour, whatever colours their image has (as the toolkit tints icons).
void paintIcon(QPainter& painter, const QRectF& target, const QIcon& icon, const QColor& colour);

}  // namespace vrex
