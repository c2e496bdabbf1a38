/*
 * Draws the sheet's four icons from vector paths, either straight through a painter or wrapped in
 * a QIcon. Both ways end in paintPlaceLinkGlyph, which asks for the path, scales its 24-unit grid
 * to the target and then strokes or fills it. The path function picks between the two through the
 * stroke width it hands back: above zero means an outline, zero a filled shape.
 */
#include "features/walls/presentation/placelink/PlaceLinkGlyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vrex {

namespace {

// Paths on a 24 × 24 grid.
QPainterPath placeLinkGlyphPath(PlaceLinkGlyph glyph, double* strokeWidth)
{
    // The width starts at zero, so a glyph that sets none, such as the pin, is filled.
    QPainterPath path;
    *strokeWidth = 0;
    switch (glyph) {
    case PlaceLinkGlyph::map:
        *strokeWidth = 2;
        path.moveTo(3, 6);
        path.lineTo(9, 4);
        path.lineTo(15, 6);
        path.lineTo(21, 4);
        path.lineTo(21, 18);
        path.lineTo(15, 20);
        path.lineTo(9, 18);
        path.lineTo(3, 20);
        path.closeSubpath();
        // The two folds are separate open lines, begun after the outline is closed so that they
        // don't join it.
        path.moveTo(9, 4);
        path.lineTo(9, 18);
        path.moveTo(15, 6);
        path.lineTo(15, 20);
        break;
    case PlaceLinkGlyph::place: {
        // The pin's outline runs from its top down the left side to the tip at (12, 22) and back
        // up the right.
        path.moveTo(12, 2);
        path.cubicTo(8.13, 2, 5, 5.13, 5, 9);
        path.cubicTo(5, 14.25, 12, 22, 12, 22);
        path.cubicTo(12, 22, 19, 14.25, 19, 9);
        path.cubicTo(19, 5.13, 15.87, 2, 12, 2);
        path.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(QPointF(12, 9), 2.5, 2.5);
        // The hole is cut out of the path itself, so whatever lies behind the icon shows through
        // it.
        path = path.subtracted(hole);
        break;
    }
    case PlaceLinkGlyph::linkOff:
        *strokeWidth = 2;
        // Two link halves with a gap, and the strike across.
        path.moveTo(10, 8);
        path.lineTo(7, 8);
        // Angles count anticlockwise from three o'clock: from 90 a sweep of 180 goes from (7, 8)
        // round the left to (7, 16). The other half sweeps -180 to bulge to the right.
        path.arcTo(QRectF(3, 8, 8, 8), 90, 180);
        path.lineTo(10, 16);
        path.moveTo(14, 8);
        path.lineTo(17, 8);
        path.arcTo(QRectF(13, 8, 8, 8), 90, -180);
        path.lineTo(14, 16);
        path.moveTo(8.5, 12);
        path.lineTo(10, 12);
        path.moveTo(4, 3);
        path.lineTo(20, 21);
        break;
    case PlaceLinkGlyph::paste:
        *strokeWidth = 2;
        path.addRoundedRect(QRectF(5, 4, 14, 17), 2, 2);
        path.addRoundedRect(QRectF(9, 2.5, 6, 3.5), 1, 1);
        path.moveTo(8.5, 11);
        path.lineTo(15.5, 11);
        path.moveTo(8.5, 15);
        path.lineTo(13.5, 15);
        break;
    }
    return path;
}

class PlaceLinkIconEngine final : public QIconEngine {
public:
    explicit PlaceLinkIconEngine(PlaceLinkGlyph glyph) : glyph_(glyph) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        // The engine paints in plain black and ignores mode and state; the colour is left to
        // whoever tints the icon.
        paintPlaceLinkGlyph(*painter, QRectF(rect), glyph_, Qt::black);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap has undefined contents, so it is cleared before the glyph is drawn on it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }
    // QIcon copies its engine through this when it detaches; the glyph is the whole state to carry
    // over.
    QIconEngine* clone() const override { return new PlaceLinkIconEngine(glyph_); }

private:
    PlaceLinkGlyph glyph_;
};

}  // namespace

void paintPlaceLinkGlyph(QPainter& painter, const QRectF& target, PlaceLinkGlyph glyph, const QColor& colour)
{
    double stroke = 0;
    const QPainterPath path = placeLinkGlyphPath(glyph, &stroke);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    // The pen is scaled along with the path: a 48-pixel target doubles the grid, so a stroke of 2
    // comes out 4 wide. A target that isn't square stretches the icon.
    painter.scale(target.width() / 24.0, target.height() / 24.0);
    if (stroke > 0) {
        QPen pen(colour, stroke);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
    }
    painter.drawPath(path);
    painter.restore();
}

QIcon placeLinkIcon(PlaceLinkGlyph glyph)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new PlaceLinkIconEngine(glyph));
}

}  // namespace vrex
