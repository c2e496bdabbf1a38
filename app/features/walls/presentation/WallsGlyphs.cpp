/*
 * Draws small single-colour icons from lines and curves laid out on a 24-unit square, and wraps
 * one such icon in a fixed-size widget. The free function does all the drawing and leaves the
 * painter as it found it. The widget adds a turn about its centre and asks its callback for the
 * colour at each paint, so a theme change or a new callback needs no more than a repaint.
 */
#include "features/walls/presentation/WallsGlyphs.h"

#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>
#include <QPainterPath>

#include <numbers>

namespace vrex {

void paintWallsGlyph(QPainter& painter, const QRectF& target, WallsGlyph glyph, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 24-unit square, as the kit's glyphs are.
    painter.translate(target.topLeft());
    // Pen widths scale too: on a 48 by 48 target the factor is 2 and a 2-unit stroke comes out 4
    // wide. A target that is not square stretches the glyph.
    painter.scale(target.width() / 24.0, target.height() / 24.0);
    QPen pen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPainterPath path;
    switch (glyph) {
    case WallsGlyph::pushPin: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        path.moveTo(8, 3);
        path.lineTo(16, 3);
        path.lineTo(15, 5);
        path.lineTo(15, 10);
        path.lineTo(18, 14);
        path.lineTo(6, 14);
        path.lineTo(9, 10);
        path.lineTo(9, 5);
        path.closeSubpath();
        painter.drawPath(path);
        painter.setPen(pen);
        painter.drawLine(QPointF(12, 14), QPointF(12, 21));
        break;
    }
    case WallsGlyph::locationOn: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        path.moveTo(12, 22);
        path.cubicTo(12, 22, 5, 14, 5, 9);
        // The circle has its centre at (12, 9) and radius 7. The arc starts at 180 degrees, the
        // point (5, 9) where the curve before it ended, and the negative sweep takes it clockwise
        // over the top to (19, 9).
        path.arcTo(QRectF(5, 2, 14, 14), 180, -180);
        path.cubicTo(19, 14, 12, 22, 12, 22);
        path.closeSubpath();
        path.addEllipse(QPointF(12, 9), 2.6, 2.6);
        // The small circle lies inside the outline, so odd-even filling leaves it as a hole.
        path.setFillRule(Qt::OddEvenFill);
        painter.drawPath(path);
        break;
    }
    case WallsGlyph::map: {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        path.moveTo(3, 6);
        path.lineTo(9, 4);
        path.lineTo(15, 6);
        path.lineTo(21, 4);
        path.lineTo(21, 18);
        path.lineTo(15, 20);
        path.lineTo(9, 18);
        path.lineTo(3, 20);
        path.closeSubpath();
        painter.drawPath(path);
        painter.drawLine(QPointF(9, 4), QPointF(9, 18));
        painter.drawLine(QPointF(15, 6), QPointF(15, 20));
        break;
    }
    case WallsGlyph::add:
        painter.setPen(pen);
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case WallsGlyph::closeCross:
        // The painter keeps its own copy of the pen, so the width has to change before setPen().
        pen.setWidthF(2.4);
        painter.setPen(pen);
        painter.drawLine(QPointF(6, 6), QPointF(18, 18));
        painter.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case WallsGlyph::homeWork: {
        // A house with a taller building beside it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        path.moveTo(1, 12);
        path.lineTo(8, 6);
        path.lineTo(15, 12);
        path.lineTo(13.5, 12);
        path.lineTo(13.5, 20);
        path.lineTo(2.5, 20);
        path.lineTo(2.5, 12);
        path.closeSubpath();
        // The door lies wholly within the house, which makes it a hole under the odd-even fill set
        // below.
        path.addRect(QRectF(6.5, 15, 3, 5));
        path.moveTo(11, 4);
        path.lineTo(23, 4);
        path.lineTo(23, 20);
        path.lineTo(15, 20);
        path.lineTo(15, 11);
        // This slanted edge runs about one unit above the house's roof. The gap keeps the two
        // shapes apart, and an overlap would be cut out by the odd-even fill.
        path.lineTo(11, 7.5);
        path.closeSubpath();
        path.setFillRule(Qt::OddEvenFill);
        painter.drawPath(path);
        break;
    }
    case WallsGlyph::fileImport:
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(12, 3), QPointF(12, 15));
        painter.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
        painter.drawPolyline(QPolygonF({QPointF(4, 15), QPointF(4, 20), QPointF(20, 20), QPointF(20, 15)}));
        break;
    }
    painter.restore();
}

WallsGlyphView::WallsGlyphView(WallsGlyph glyph, int size, ColourOf colour, QWidget* parent, double angle)
    : QWidget(parent), glyph_(glyph), colourOf_(std::move(colour)), angle_(angle)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks pass through to the widget underneath, such as a button that holds the glyph.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QColor WallsGlyphView::colour() const
{
    // With no callback the glyph is black and the theme is not looked up.
    return colourOf_ ? colourOf_(*themeOf(this)) : QColor(Qt::black);
}

void WallsGlyphView::setColourOf(ColourOf colour)
{
    colourOf_ = std::move(colour);
    update();
}

void WallsGlyphView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (angle_ != 0) {
        // Moves the origin to the centre, turns, and moves it back, so the glyph spins in place.
        // QPainter wants degrees: pi / 2 radians becomes 90, clockwise on screen.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(angle_ * 180 / std::numbers::pi);
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    paintWallsGlyph(painter, QRectF(rect()), glyph_, colour());
}

}  // namespace vrex
