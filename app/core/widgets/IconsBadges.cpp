// The glyphs of the badges, the supporter tiers, the small display widgets and of images that
// show no picture: filled shapes with rounded corners, as the rounded icon style has them.
#include "core/widgets/GlyphShapes.h"

#include <QPainterPathStroker>
#include <QTransform>

namespace vrex::glyphShapes {

namespace {

QPainterPath eyeGlyphPath()
{
    QPainterPath eye;
    eye.setFillRule(Qt::OddEvenFill);
    eye.moveTo(1, 12);
    eye.cubicTo(3.5, 6.5, 8, 4.5, 12, 4.5);
    eye.cubicTo(16, 4.5, 20.5, 6.5, 23, 12);
    eye.cubicTo(20.5, 17.5, 16, 19.5, 12, 19.5);
    eye.cubicTo(8, 19.5, 3.5, 17.5, 1, 12);
    eye.closeSubpath();
    eye.addEllipse(QPointF(12, 12), 4.6, 4.6);
    eye.addEllipse(QPointF(12, 12), 2.6, 2.6);
    return eye;
}

// The heart of a favourite: filled, or its outline alone.
void addHeartGlyphOutline(QPainterPath& path)
{
    path.moveTo(12, 20.8);
    path.cubicTo(5, 15.2, 2, 11.6, 2, 8);
    path.cubicTo(2, 5, 4.4, 3, 7.2, 3);
    path.cubicTo(9.1, 3, 11, 4.2, 12, 6);
    path.cubicTo(13, 4.2, 14.9, 3, 16.8, 3);
    path.cubicTo(19.6, 3, 22, 5, 22, 8);
    path.cubicTo(22, 11.6, 19, 15.2, 12, 20.8);
    path.closeSubpath();
}

// The badges and the supporter tiers.
std::optional<GlyphShape> tierGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    QPainterPath& f = shape.fill;
    QPainterPath& s = shape.stroke;
    switch (glyph) {
    case Glyph::grain:
        for (const QPointF centre : {QPointF(6, 6), QPointF(14, 6), QPointF(10, 10), QPointF(18, 10),
                                     QPointF(6, 14), QPointF(14, 14), QPointF(10, 18), QPointF(18, 18)}) {
            f.addEllipse(centre, 2.1, 2.1);
        }
        break;
    case Glyph::cleaningServices:
        // A broom: handle, collar and a block of bristles.
        f.addRoundedRect(QRectF(10.5, 1.5, 3, 9.5), 1.5, 1.5);
        f.addRoundedRect(QRectF(6, 10, 12, 4.2), 1.2, 1.2);
        f.moveTo(5.2, 15.2);
        f.lineTo(18.8, 15.2);
        f.lineTo(20, 21);
        f.quadTo(20.2, 22.5, 18.7, 22.5);
        f.lineTo(5.3, 22.5);
        f.quadTo(3.8, 22.5, 4, 21);
        f.closeSubpath();
        break;
    case Glyph::link:
        // Two open links and the bar that joins them, with gaps between the three.
        s.moveTo(9.8, 7.5);
        s.lineTo(7, 7.5);
        s.arcTo(QRectF(2.5, 7.5, 9, 9), 90, 180);
        s.lineTo(9.8, 16.5);
        s.moveTo(14.2, 7.5);
        s.lineTo(17, 7.5);
        s.arcTo(QRectF(12.5, 7.5, 9, 9), 90, -180);
        s.lineTo(14.2, 16.5);
        addPolyline(s, {{8.5, 12}, {15.5, 12}});
        break;
    case Glyph::backpack:
        f.setFillRule(Qt::OddEvenFill);
        f.addRoundedRect(QRectF(4.5, 6, 15, 16.5), 4.5, 4.5);
        f.addRoundedRect(QRectF(8, 14, 8, 4.5), 1.2, 1.2);
        s.moveTo(9, 6.5);
        s.lineTo(9, 4.5);
        s.quadTo(9, 2.5, 11, 2.5);
        s.lineTo(13, 2.5);
        s.quadTo(15, 2.5, 15, 4.5);
        s.lineTo(15, 6.5);
        break;
    case Glyph::allInclusive:
        s.moveTo(12, 12);
        s.cubicTo(9.5, 7.5, 3, 7, 3, 12);
        s.cubicTo(3, 17, 9.5, 16.5, 12, 12);
        s.cubicTo(14.5, 7.5, 21, 7, 21, 12);
        s.cubicTo(21, 17, 14.5, 16.5, 12, 12);
        shape.strokeWidth = 2.4;
        break;
    case Glyph::landscape:
        addPolyline(f, {{2, 19.5}, {8.8, 8.5}, {13.2, 15}, {15.6, 11.6}, {22, 19.5}}, true);
        break;
    case Glyph::homeWork:
        // The building behind, its windows, then the house before it with its door.
        addPolyline(s, {{9.5, 7.5}, {9.5, 3}, {21.5, 3}, {21.5, 21}, {14.5, 21}});
        for (const QPointF window : {QPointF(14, 7), QPointF(17.5, 7), QPointF(17.5, 11), QPointF(17.5, 15)}) {
            addPoint(s, window);
        }
        addPolyline(s, {{1.5, 13.5}, {8, 8.5}, {14.5, 13.5}});
        addPolyline(s, {{3.5, 12}, {3.5, 21}, {12.5, 21}, {12.5, 12}});
        addPolyline(s, {{6.5, 21}, {6.5, 17}, {9.5, 17}, {9.5, 21}});
        shape.strokeWidth = 1.8;
        break;
    case Glyph::favorite:
        addHeartGlyphOutline(f);
        break;
    case Glyph::favoriteBorder:
        addHeartGlyphOutline(s);
        break;
    default:
        return std::nullopt;
    }
    return shape;
}

// The small display widgets and images without a picture.
std::optional<GlyphShape> displayGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    QPainterPath& f = shape.fill;
    switch (glyph) {
    case Glyph::visibility:
        f = eyeGlyphPath();
        break;
    case Glyph::visibilityOff: {
        // The eye, struck through, with a gap along the stroke so the two stay apart.
        addStrike(shape.stroke);
        QPainterPathStroker gap;
        gap.setWidth(5);
        gap.setCapStyle(Qt::RoundCap);
        f = eyeGlyphPath().subtracted(gap.createStroke(shape.stroke));
        break;
    }
    case Glyph::male:
        shape.stroke.addEllipse(QPointF(10, 14), 5.5, 5.5);
        addPolyline(shape.stroke, {{14, 10}, {20, 4}});
        addPolyline(shape.stroke, {{15, 4}, {20, 4}, {20, 9}});
        break;
    case Glyph::female:
        shape.stroke.addEllipse(QPointF(12, 9), 5.5, 5.5);
        addPolyline(shape.stroke, {{12, 14.5}, {12, 21}});
        addPolyline(shape.stroke, {{9, 18}, {15, 18}});
        break;
    case Glyph::nameBadge:
        shape.stroke.addRoundedRect(QRectF(3, 6, 18, 13), 2, 2);
        f.addEllipse(QPointF(8.5, 11), 2, 2);
        f.addRoundedRect(QRectF(5.5, 13.6, 6, 2.6), 1.3, 1.3);
        addPolyline(shape.stroke, {{14, 10.5}, {18, 10.5}});
        addPolyline(shape.stroke, {{14, 14.5}, {17, 14.5}});
        break;
    case Glyph::person:
        f.addEllipse(QPointF(12, 8), 4, 4);
        f.moveTo(4, 20);
        f.lineTo(4, 18.5);
        f.cubicTo(4, 15.4, 9, 14, 12, 14);
        f.cubicTo(15, 14, 20, 15.4, 20, 18.5);
        f.lineTo(20, 20);
        f.closeSubpath();
        break;
    case Glyph::language:
        // The ring, the meridian as a narrow ellipse and two parallels.
        addRing(shape.stroke);
        shape.stroke.addEllipse(QPointF(12, 12), 4, 9);
        addPolyline(shape.stroke, {{3.6, 8.8}, {20.4, 8.8}});
        addPolyline(shape.stroke, {{3.6, 15.2}, {20.4, 15.2}});
        shape.strokeWidth = 1.7;
        break;
    case Glyph::route:
        shape.stroke.addEllipse(QPointF(6, 18.5), 2.5, 2.5);
        shape.stroke.moveTo(6, 16);
        shape.stroke.lineTo(6, 14.5);
        shape.stroke.cubicTo(6, 10.5, 18, 13.5, 18, 9.5);
        shape.stroke.lineTo(18, 8);
        f.addEllipse(QPointF(18, 5.2), 2.8, 2.8);
        break;
    case Glyph::groups:
        // The one in front, larger; the two behind show their heads and shoulders beside it.
        f.addEllipse(QPointF(12, 7.5), 3.2, 3.2);
        f.addRoundedRect(QRectF(6.5, 12.5, 11, 7.5), 3.2, 3.2);
        f.addEllipse(QPointF(4.8, 10.2), 2.3, 2.3);
        f.addRoundedRect(QRectF(1, 14, 5, 6), 2, 2);
        f.addEllipse(QPointF(19.2, 10.2), 2.3, 2.3);
        f.addRoundedRect(QRectF(18, 14, 5, 6), 2, 2);
        break;
    case Glyph::rocketLaunch: {
        // Drawn upright, then turned to fly up to the right: body with a window, two fins, a flame.
        QPainterPath rocket;
        rocket.setFillRule(Qt::OddEvenFill);
        rocket.moveTo(12, 2.2);
        rocket.cubicTo(15.4, 5, 16.1, 9, 15.9, 13.5);
        rocket.lineTo(15.9, 16.5);
        rocket.lineTo(8.1, 16.5);
        rocket.lineTo(8.1, 13.5);
        rocket.cubicTo(7.9, 9, 8.6, 5, 12, 2.2);
        rocket.closeSubpath();
        rocket.addEllipse(QPointF(12, 9.2), 2, 2);
        QPainterPath fins;
        addPolyline(fins, {{8.1, 11.8}, {5.2, 15.2}, {5.2, 18.8}, {8.1, 16.5}}, true);
        addPolyline(fins, {{15.9, 11.8}, {18.8, 15.2}, {18.8, 18.8}, {15.9, 16.5}}, true);
        QPainterPath flame;
        flame.moveTo(10, 17.8);
        flame.lineTo(14, 17.8);
        flame.quadTo(13.6, 20.2, 12, 22);
        flame.quadTo(10.4, 20.2, 10, 17.8);
        flame.closeSubpath();
        QTransform turn;
        turn.translate(12, 12);
        turn.rotate(45);
        turn.scale(1.02, 1.02);
        turn.translate(-12, -12);
        f = turn.map(rocket);
        f.addPath(turn.map(fins));
        f.addPath(turn.map(flame));
        break;
    }
    case Glyph::terrain:
        // Two peaks: a large one on the right, a smaller one in front on the left.
        f.moveTo(14, 6);
        f.lineTo(22.2, 17);
        f.quadTo(23, 18, 21.8, 18);
        f.lineTo(2.2, 18);
        f.quadTo(1, 18, 1.8, 17);
        f.lineTo(6.6, 10.6);
        f.quadTo(7, 10, 7.4, 10.6);
        f.lineTo(11.4, 15.6);
        f.lineTo(12.6, 14.6);
        f.lineTo(10.25, 11);
        f.lineTo(13.4, 6.6);
        f.quadTo(14, 6, 14, 6);
        f.closeSubpath();
        break;
    case Glyph::brokenImage: {
        // A picture frame torn across by a zigzag: the upper left and the lower right piece.
        QPainterPath upper;
        upper.moveTo(5, 3);
        upper.lineTo(19, 3);
        upper.quadTo(21, 3, 21, 5);
        upper.lineTo(21, 10);
        upper.lineTo(18, 7);
        upper.lineTo(14, 11);
        upper.lineTo(10, 7);
        upper.lineTo(6, 11);
        upper.lineTo(3, 8);
        upper.lineTo(3, 5);
        upper.quadTo(3, 3, 5, 3);
        upper.closeSubpath();
        QPainterPath lower;
        lower.moveTo(3, 12);
        lower.lineTo(6, 15);
        lower.lineTo(10, 11);
        lower.lineTo(14, 15);
        lower.lineTo(18, 11);
        lower.lineTo(21, 14);
        lower.lineTo(21, 19);
        lower.quadTo(21, 21, 19, 21);
        lower.lineTo(5, 21);
        lower.quadTo(3, 21, 3, 19);
        lower.closeSubpath();
        f.addPath(upper);
        f.addPath(lower);
        break;
    }
    default:
        return std::nullopt;
    }
    return shape;
}

}  // namespace

std::optional<GlyphShape> badgeGlyphShape(Glyph glyph)
{
    if (auto shape = tierGlyphShape(glyph)) return shape;
    return displayGlyphShape(glyph);
}

}  // namespace vrex::glyphShapes
