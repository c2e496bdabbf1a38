/*
 * Draws a group of glyphs as stroked outlines on a grid of about 24 units, y growing downwards,
 * with a filled dot in the medal. The switch starts from an empty shape and each case appends its
 * own subpaths; the two bells and the two phones share a helper for their common body and add
 * their extra marks after it. A glyph without a case gives nullopt.
 */
#include "core/widgets/GlyphShapes.h"

namespace vrex::glyphShapes {

namespace {

// The body of a bell: a dome on a flared rim, and its clapper below.
void addNotificationBell(QPainterPath& p)
{
    p.moveTo(5, 17.5);
    p.lineTo(19, 17.5);
    p.lineTo(17.5, 15.5);
    p.lineTo(17.5, 10.5);
    p.cubicTo(17.5, 7.2, 15.2, 4.8, 12, 4.8);
    p.cubicTo(8.8, 4.8, 6.5, 7.2, 6.5, 10.5);
    // Closing the path from here draws the left flare down to (5, 17.5), the mirror of the right
    // one.
    p.lineTo(6.5, 15.5);
    p.closeSubpath();
    // The clapper is an open curve and needs its own start, since closing the body ended that
    // subpath.
    p.moveTo(10.2, 20.3);
    p.cubicTo(10.8, 21.2, 13.2, 21.2, 13.8, 20.3);
    addPoint(p, QPointF(12, 3.3));
}

void addNotificationPhone(QPainterPath& p)
{
    p.addRoundedRect(QRectF(7, 2.5, 10, 19), 2, 2);
    p.moveTo(10.5, 18.5);
    p.lineTo(13.5, 18.5);
}

}  // namespace

std::optional<GlyphShape> notificationGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    QPainterPath& p = shape.stroke;
    switch (glyph) {
    case Glyph::notificationsActive:
        addNotificationBell(p);
        // The two sound arcs mirror each other about x = 12: each pair of x values adds up to 24,
        // as 3.8 and 20.2 do.
        p.moveTo(3.8, 10.5);
        p.cubicTo(3.8, 7.8, 4.8, 5.6, 6.3, 4);
        p.moveTo(20.2, 10.5);
        p.cubicTo(20.2, 7.8, 19.2, 5.6, 17.7, 4);
        break;
    case Glyph::notificationsNone:
        addNotificationBell(p);
        break;
    case Glyph::chatBubble:
        p.moveTo(4, 19.5);
        p.lineTo(4, 6);
        p.cubicTo(4, 4.9, 4.9, 4, 6, 4);
        p.lineTo(18, 4);
        p.cubicTo(19.1, 4, 20, 4.9, 20, 6);
        p.lineTo(20, 14);
        p.cubicTo(20, 15.1, 19.1, 16, 18, 16);
        // The bottom edge stops at x = 7.5, so closing the path draws the slanted side of the tail
        // down to (4, 19.5).
        p.lineTo(7.5, 16);
        p.closeSubpath();
        break;
    case Glyph::forum:
        addPolyline(p, {{3, 15.5}, {3, 4}, {15, 4}, {15, 12}, {6.5, 12}}, true);
        // The rear bubble stays open where the front one overlaps it: it begins 3 units below the
        // front bubble and ends 3 units to its right.
        addPolyline(p, {{8, 15}, {8, 16.5}, {17.5, 16.5}, {21, 20}, {21, 8}, {18, 8}});
        break;
    case Glyph::campaign:
        addPolyline(p, {{3.5, 9.5}, {8, 9.5}, {14, 5.5}, {14, 18.5}, {8, 14.5}, {3.5, 14.5}}, true);
        p.moveTo(8, 14.5);
        p.lineTo(9.5, 20);
        p.moveTo(17, 12);
        p.lineTo(21, 12);
        p.moveTo(16.8, 7.8);
        p.lineTo(19.8, 5.8);
        p.moveTo(16.8, 16.2);
        p.lineTo(19.8, 18.2);
        break;
    case Glyph::militaryTech:
        addPolyline(p, {{7, 2.5}, {7, 8.5}, {12, 11}, {17, 8.5}, {17, 2.5}}, true);
        // The circle's top is at 16 - 5 = 11, exactly where the ribbon's point ends.
        p.addEllipse(QPointF(12, 16), 5, 5);
        shape.fill.addEllipse(QPointF(12, 16), 2, 2);
        break;
    case Glyph::localFire:
        p.moveTo(12, 21.5);
        p.cubicTo(8, 21.5, 5.5, 18.8, 5.5, 15.2);
        p.cubicTo(5.5, 11.2, 9, 8.8, 11, 2.5);
        p.cubicTo(13.5, 5.5, 18.5, 9.5, 18.5, 15.2);
        p.cubicTo(18.5, 18.8, 16, 21.5, 12, 21.5);
        p.closeSubpath();
        p.moveTo(12, 21.3);
        p.cubicTo(10, 21.3, 9, 19.8, 9, 18.3);
        p.cubicTo(9, 16.3, 11, 15, 12, 13);
        p.cubicTo(13, 15, 15, 16.3, 15, 18.3);
        break;
    case Glyph::addRoad:
        p.moveTo(4, 20.5);
        p.lineTo(4, 3.5);
        // The right edge of the road stops at y = 14, while the left one runs to 20.5, to leave
        // room for the plus around (18, 17.5).
        p.moveTo(13, 14);
        p.lineTo(13, 3.5);
        for (const double y : {5.0, 9.5, 14.0}) {
            p.moveTo(8.5, y);
            p.lineTo(8.5, y + 1.5);
        }
        p.moveTo(18, 14);
        p.lineTo(18, 21);
        p.moveTo(14.5, 17.5);
        p.lineTo(21.5, 17.5);
        break;
    case Glyph::fitnessCenter:
        p.moveTo(7, 12);
        p.lineTo(17, 12);
        p.addRoundedRect(QRectF(4.5, 7, 2.5, 10), 1, 1);
        p.addRoundedRect(QRectF(17, 7, 2.5, 10), 1, 1);
        p.moveTo(2.5, 10);
        p.lineTo(2.5, 14);
        p.moveTo(21.5, 10);
        p.lineTo(21.5, 14);
        break;
    case Glyph::phone:
        addNotificationPhone(p);
        break;
    case Glyph::phoneOff:
        addNotificationPhone(p);
        addStrike(p);
        break;
    default:
        return std::nullopt;
    }
    return shape;
}

}  // namespace vrex::glyphShapes
