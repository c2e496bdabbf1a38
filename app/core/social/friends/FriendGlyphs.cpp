/*
 * Builds a handful of icons as vector paths in a 24 by 24 box and wraps them in a QIcon. The icon
 * engine gets its paths from shapeOf once, when it is constructed; draw then scales them to the
 * rectangle asked for, filling one path and outlining the other in a single colour. The engine
 * paints in black, so any other colour has to be applied to its result.
 */
#include "core/social/friends/FriendGlyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vrex {

namespace friendGlyphMetrics {
constexpr double box = 24;
constexpr double stroke = 2;
}  // namespace friendGlyphMetrics

namespace friendGlyphShapes {

// Areas and lines are kept apart because they need different pen and brush settings. Each glyph
// below uses just one of the two, and draw skips the empty one.
struct FriendGlyphShape {
    QPainterPath fill;
    QPainterPath stroke;
};

// A finder square of the QR glyph: an outlined square with a filled middle.
void addFinder(FriendGlyphShape& shape, double x, double y)
{
    // Across its 8 units: a 1.6 wall, a 1.2 gap, the 2.4 middle, then gap and wall again.
    shape.fill.addRect(QRectF(x, y, 8, 8));
    QPainterPath hole;
    hole.addRect(QRectF(x + 1.6, y + 1.6, 4.8, 4.8));
    // The hole is cut before the middle square is added, or it would take the middle away too. The
    // cut applies to the whole fill so far, which is harmless to earlier finders as long as they
    // do not overlap this one.
    shape.fill = shape.fill.subtracted(hole);
    shape.fill.addRect(QRectF(x + 2.8, y + 2.8, 2.4, 2.4));
}

FriendGlyphShape shapeOf(FriendGlyph glyph)
{
    // A value outside the enum matches no case and leaves the shape empty, so nothing is drawn.
    FriendGlyphShape shape;
    switch (glyph) {
    case FriendGlyph::qrCode:
        // The finders span 3 to 11 and 13 to 21, which leaves a margin of 3 at the box's edges and
        // 2 between neighbours.
        addFinder(shape, 3, 3);
        addFinder(shape, 13, 3);
        addFinder(shape, 3, 13);
        for (const QRectF& block : {QRectF(13, 13, 3, 3), QRectF(18, 13, 3, 3), QRectF(15.5, 15.5, 3, 3),
                                    QRectF(13, 18, 3, 3), QRectF(18, 18, 3, 3)})
            shape.fill.addRect(block);
        break;
    case FriendGlyph::personAdd:
        shape.stroke.addEllipse(QPointF(9, 8), 3.5, 3.5);
        shape.stroke.moveTo(2.5, 19.5);
        shape.stroke.cubicTo(2.5, 15.5, 5.5, 14, 9, 14);
        shape.stroke.cubicTo(12.5, 14, 15.5, 15.5, 15.5, 19.5);
        // Closing the path draws the straight base from (15.5, 19.5) back to (2.5, 19.5).
        shape.stroke.closeSubpath();
        shape.stroke.moveTo(19, 7.5);
        shape.stroke.lineTo(19, 13.5);
        shape.stroke.moveTo(16, 10.5);
        shape.stroke.lineTo(22, 10.5);
        break;
    case FriendGlyph::autorenew: {
        const QRectF circle(5, 5, 14, 14);
        // Qt counts arc angles in degrees anticlockwise from three o'clock: the first arc runs
        // from 100 to 250, the second from 280 to 430, which is 70, so two gaps of 30 remain.
        // Without arcMoveTo, arcTo would first draw a line from the current point to the arc's
        // start.
        shape.stroke.arcMoveTo(circle, 100);
        shape.stroke.arcTo(circle, 100, 150);
        shape.stroke.arcMoveTo(circle, 280);
        shape.stroke.arcTo(circle, 280, 150);
        // Arrow heads at the ends of the two arcs.
        shape.stroke.moveTo(4.2, 13.8);
        shape.stroke.lineTo(7.3, 17.9);
        shape.stroke.lineTo(10.6, 15.2);
        // This head is the first one turned half round the centre (12, 12): matching coordinates
        // add up to 24, as 4.2 + 19.8 do. A change to one head needs the same change to the other.
        shape.stroke.moveTo(19.8, 10.2);
        shape.stroke.lineTo(16.7, 6.1);
        shape.stroke.lineTo(13.4, 8.8);
        break;
    }
    case FriendGlyph::handshake:
        // The two forearms coming in from the sides and the clasped hands between them.
        shape.stroke.moveTo(1.5, 9);
        shape.stroke.lineTo(5.5, 8);
        shape.stroke.lineTo(9.5, 11.5);
        shape.stroke.lineTo(13, 8.5);
        shape.stroke.cubicTo(14, 7.7, 15.3, 7.7, 16.3, 8.4);
        shape.stroke.lineTo(18.5, 10);
        shape.stroke.lineTo(22.5, 9);
        // The lower outline starts and ends on points of the upper line, (5.5, 8) and (18.5, 10),
        // so the two join up.
        shape.stroke.moveTo(5.5, 8);
        shape.stroke.lineTo(4.5, 13.5);
        shape.stroke.lineTo(10.5, 19);
        shape.stroke.cubicTo(11.3, 19.7, 12.5, 19.6, 13.1, 18.8);
        shape.stroke.lineTo(18.5, 13);
        shape.stroke.lineTo(18.5, 10);
        shape.stroke.moveTo(9.5, 15);
        shape.stroke.lineTo(12, 17.2);
        shape.stroke.moveTo(12, 13);
        shape.stroke.lineTo(14.8, 15.5);
        break;
    case FriendGlyph::chevronRight:
        shape.stroke.moveTo(9.5, 6);
        shape.stroke.lineTo(15.5, 12);
        shape.stroke.lineTo(9.5, 18);
        break;
    }
    return shape;
}

void draw(QPainter& painter, const QRectF& target, const FriendGlyphShape& shape, const QColor& colour)
{
    namespace m = friendGlyphMetrics;
    // The painter belongs to the caller, so its transform, pen, brush and hints are restored at
    // the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(target.width(), target.height());
    // The shorter side sets the scale, which keeps the glyph undistorted and centred: a 48 by 32
    // target gives side 32, starts 8 px in from the left and scales by 32 / 24, making the 2-unit
    // stroke about 2.7 px wide. Translating before scaling keeps the offset in target units.
    painter.translate(target.center().x() - side / 2, target.center().y() - side / 2);
    painter.scale(side / m::box, side / m::box);
    if (!shape.fill.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(shape.fill);
    }
    if (!shape.stroke.isEmpty()) {
        painter.setPen(QPen(colour, m::stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape.stroke);
    }
    painter.restore();
}

class FriendGlyphEngine final : public QIconEngine {
public:
    explicit FriendGlyphEngine(FriendGlyph glyph) : glyph_(glyph), shape_(shapeOf(glyph)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        draw(*painter, QRectF(rect), shape_, Qt::black);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        QPixmap image(size);
        // A new QPixmap has undefined content, which would show around the glyph if it were not
        // cleared.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        draw(painter, QRectF(QPointF(), QSizeF(size)), shape_, Qt::black);
        return image;
    }

    // The caller owns the copy, which rebuilds its paths from the glyph.
    QIconEngine* clone() const override { return new FriendGlyphEngine(glyph_); }
    QString key() const override { return QStringLiteral("vrex-friend-glyph"); }

private:
    FriendGlyph glyph_;
    FriendGlyphShape shape_;
};

}  // namespace friendGlyphShapes

QIcon friendIcon(FriendGlyph glyph)
{
    // QIcon takes ownership of the engine.
    return QIcon(new friendGlyphShapes::FriendGlyphEngine(glyph));
}

}  // namespace vrex
