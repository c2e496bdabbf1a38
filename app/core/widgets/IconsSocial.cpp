/*
 * Draws a group of glyphs on a grid of about 24 units, y growing downwards, splitting each between
 * up to three paths of one shape: stroke for lines, fill for solid areas and cut for the marks
 * laid over a filled body. The switch starts from an empty shape, and each case appends to the
 * paths it needs. Arcs follow Qt's convention: degrees from three o'clock, positive sweeps running
 * counter-clockwise. A glyph without a case gives nullopt, so a new one needs its own case.
 */
#include "core/widgets/GlyphShapes.h"

namespace vrex::glyphShapes {

namespace {

namespace socialGlyphMetrics {
constexpr double dotRadius = 2;
constexpr double shareDotRadius = 3;
// With centres 6 units apart in both directions, this radius leaves gaps of 6 - 3.6 = 2.4 between
// the dots.
constexpr double dragDotRadius = 1.8;
}  // namespace socialGlyphMetrics

// A finder square of the QR glyph: an outlined square with a filled middle.
void addSocialFinder(GlyphShape& shape, double x, double y)
{
    // The ring is the 8 unit square less a 4.8 unit hole inset by 1.6. The subtraction works on
    // the whole fill, including finders added earlier, so finders must not overlap.
    shape.fill.addRect(QRectF(x, y, 8, 8));
    QPainterPath hole;
    hole.addRect(QRectF(x + 1.6, y + 1.6, 4.8, 4.8));
    shape.fill = shape.fill.subtracted(hole);
    // Added after the subtraction, because the middle lies inside the hole and would be cut away
    // with it. A gap of 1.2 units stays between it and the ring.
    shape.fill.addRect(QRectF(x + 2.8, y + 2.8, 2.4, 2.4));
}

}  // namespace

std::optional<GlyphShape> socialGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    switch (glyph) {
    // The braces limit the scope of the reference; without them the later case labels would jump
    // over its initialisation, which C++ rejects.
    case Glyph::flag: {
        QPainterPath& p = shape.stroke;
        p.moveTo(5.5, 21);
        p.lineTo(5.5, 3.5);
        // The cloth starts and ends on the pole at x = 5.5, so the pole itself forms its left side
        // and the path needs no closing.
        p.moveTo(5.5, 4);
        p.lineTo(13.5, 4);
        p.lineTo(14.3, 6.5);
        p.lineTo(19.5, 6.5);
        p.lineTo(19.5, 15);
        p.lineTo(12.8, 15);
        p.lineTo(12, 12.5);
        p.lineTo(5.5, 12.5);
        break;
    }
    case Glyph::block:
        shape.stroke.addEllipse(QPointF(12, 12), 9, 9);
        // The bar ends 6.3 units from the centre on each axis, about 8.9 along the diagonal, so it
        // just meets the circle of radius 9.
        shape.stroke.moveTo(5.7, 5.7);
        shape.stroke.lineTo(18.3, 18.3);
        break;
    case Glyph::moreVert:
        for (const double y : {5.0, 12.0, 19.0}) shape.fill.addEllipse(QPointF(12, y), socialGlyphMetrics::dotRadius, socialGlyphMetrics::dotRadius);
        break;
    case Glyph::moreHoriz:
        for (const double x : {5.0, 12.0, 19.0}) shape.fill.addEllipse(QPointF(x, 12), socialGlyphMetrics::dotRadius, socialGlyphMetrics::dotRadius);
        break;
    case Glyph::dragIndicator:
        for (const double x : {9.0, 15.0}) {
            for (const double y : {6.0, 12.0, 18.0})
                shape.fill.addEllipse(QPointF(x, y), socialGlyphMetrics::dragDotRadius, socialGlyphMetrics::dragDotRadius);
        }
        break;
    case Glyph::qrCode:
        // The finders take three corners, and the five small blocks fill the fourth, from 13 to 21
        // on both axes.
        addSocialFinder(shape, 3, 3);
        addSocialFinder(shape, 13, 3);
        addSocialFinder(shape, 3, 13);
        for (const QRectF& block : {QRectF(13, 13, 3, 3), QRectF(18, 13, 3, 3), QRectF(15.5, 15.5, 3, 3),
                                    QRectF(13, 18, 3, 3), QRectF(18, 18, 3, 3)})
            shape.fill.addRect(block);
        break;
    case Glyph::personAdd:
        shape.stroke.addEllipse(QPointF(9, 8), 3.5, 3.5);
        shape.stroke.moveTo(2.5, 19.5);
        shape.stroke.cubicTo(2.5, 15.5, 5.5, 14, 9, 14);
        shape.stroke.cubicTo(12.5, 14, 15.5, 15.5, 15.5, 19.5);
        // Closing draws the straight base of the shoulders along y = 19.5.
        shape.stroke.closeSubpath();
        shape.stroke.moveTo(19, 7.5);
        shape.stroke.lineTo(19, 13.5);
        shape.stroke.moveTo(16, 10.5);
        shape.stroke.lineTo(22, 10.5);
        break;
    case Glyph::autorenew: {
        // Two arcs of 150 degrees on a circle of radius 7, from 100 to 250 and from 280 to 430,
        // which leaves two gaps of 30 degrees. The glyph maps onto itself after half a turn, heads
        // included, so a change to one half needs its counterpart: (x, y) becomes (24 - x, 24 -
        // y).
        const QRectF circle(5, 5, 14, 14);
        shape.stroke.arcMoveTo(circle, 100);
        shape.stroke.arcTo(circle, 100, 150);
        shape.stroke.arcMoveTo(circle, 280);
        shape.stroke.arcTo(circle, 280, 150);
        // Arrow heads at the ends of the two arcs.
        shape.stroke.moveTo(4.2, 13.8);
        shape.stroke.lineTo(7.3, 17.9);
        shape.stroke.lineTo(10.6, 15.2);
        shape.stroke.moveTo(19.8, 10.2);
        shape.stroke.lineTo(16.7, 6.1);
        shape.stroke.lineTo(13.4, 8.8);
        break;
    }
    case Glyph::handshake:
        // The two forearms coming in from the sides and the clasped hands between them.
        shape.stroke.moveTo(1.5, 9);
        shape.stroke.lineTo(5.5, 8);
        shape.stroke.lineTo(9.5, 11.5);
        shape.stroke.lineTo(13, 8.5);
        shape.stroke.cubicTo(14, 7.7, 15.3, 7.7, 16.3, 8.4);
        shape.stroke.lineTo(18.5, 10);
        shape.stroke.lineTo(22.5, 9);
        // The lower outline leaves from the left wrist at (5.5, 8) and comes back up to (18.5,
        // 10), both corners of the line above, so the hands look closed without closing the path.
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
    case Glyph::chevronRight:
        // The mirror image of chevronLeft about x = 12: its 14.5 and 8.5 become 9.5 and 15.5 here.
        shape.stroke.moveTo(9.5, 6);
        shape.stroke.lineTo(15.5, 12);
        shape.stroke.lineTo(9.5, 18);
        break;
    case Glyph::lockOpen:
        shape.fill.addRoundedRect(QRectF(5, 10.5, 14, 11), 2, 2);
        shape.stroke.moveTo(8, 10.5);
        shape.stroke.lineTo(8, 7);
        // Starting at nine o'clock and sweeping -180 goes clockwise over the top, from (8, 7) to
        // (16, 7). The right leg ends there, 3.5 units above the body, and that is all that sets
        // it apart from the closed lock.
        shape.stroke.arcTo(QRectF(8, 3, 8, 8), 180, -180);
        break;
    case Glyph::repeat:
        shape.stroke.moveTo(5, 11);
        shape.stroke.lineTo(5, 7.5);
        shape.stroke.lineTo(18, 7.5);
        shape.stroke.moveTo(15, 4.5);
        shape.stroke.lineTo(18, 7.5);
        shape.stroke.lineTo(15, 10.5);
        shape.stroke.moveTo(19, 13);
        shape.stroke.lineTo(19, 16.5);
        shape.stroke.lineTo(6, 16.5);
        shape.stroke.moveTo(9, 13.5);
        shape.stroke.lineTo(6, 16.5);
        shape.stroke.lineTo(9, 19.5);
        break;
    case Glyph::share:
        for (const QPointF centre : {QPointF(18, 5), QPointF(6, 12), QPointF(18, 19)})
            shape.fill.addEllipse(centre, socialGlyphMetrics::shareDotRadius, socialGlyphMetrics::shareDotRadius);
        // The line joins the centres of the dots, so its ends lie inside them and moving a dot
        // means moving its corner here.
        shape.stroke.moveTo(18, 5);
        shape.stroke.lineTo(6, 12);
        shape.stroke.lineTo(18, 19);
        break;
    case Glyph::lock:
        shape.fill.addRoundedRect(QRectF(5, 10.5, 14, 11), 2, 2);
        shape.stroke.moveTo(8, 10.5);
        shape.stroke.lineTo(8, 7);
        shape.stroke.arcTo(QRectF(8, 3, 8, 8), 180, -180);
        // The right leg comes down to the top of the body, which closes the shackle.
        shape.stroke.lineTo(16, 10.5);
        break;
    case Glyph::flash:
        shape.fill.moveTo(14, 2);
        shape.fill.lineTo(5, 13.5);
        shape.fill.lineTo(11.5, 13.5);
        shape.fill.lineTo(10, 22);
        shape.fill.lineTo(19, 10);
        shape.fill.lineTo(12.5, 10);
        shape.fill.closeSubpath();
        break;
    case Glyph::send:
        shape.fill.moveTo(3, 20.5);
        shape.fill.lineTo(22, 12);
        shape.fill.lineTo(3, 3.5);
        // The left edge is notched: the outline runs in to (16, 12) and back out to (3, 14), which
        // forms the fold of the paper plane.
        shape.fill.lineTo(3, 10);
        shape.fill.lineTo(16, 12);
        shape.fill.lineTo(3, 14);
        shape.fill.closeSubpath();
        break;
    case Glyph::timelapse:
        addRing(shape.stroke);
        // Starting at the centre makes arcTo first draw a radius up to (12, 6); the clockwise
        // sweep then ends at (12, 18), and closing fills the right half of the dial.
        shape.fill.moveTo(12, 12);
        shape.fill.arcTo(QRectF(6, 6, 12, 12), 90, -180);
        shape.fill.closeSubpath();
        break;
    case Glyph::camera:
        shape.fill.addRoundedRect(QRectF(2, 6, 20, 15), 2.5, 2.5);
        shape.fill.addRoundedRect(QRectF(8, 3.5, 8, 4), 1.2, 1.2);
        // The lens goes into the cut path, not the fill, to stand out from the solid body.
        shape.cut.addEllipse(QPointF(12, 13.5), 3.6, 3.6);
        break;
    case Glyph::facebookLogo:
        shape.fill.addEllipse(QRectF(2, 2, 20, 20));
        // The stem begins at y = 23, below the disc's lowest point at 22, so the cut runs out
        // through the edge instead of stopping short of it.
        shape.cut.moveTo(13.6, 23);
        shape.cut.lineTo(13.6, 10);
        shape.cut.quadTo(13.6, 7, 16.6, 7);
        shape.cut.moveTo(10.2, 12.6);
        shape.cut.lineTo(16.4, 12.6);
        break;
    case Glyph::call:
        shape.fill.moveTo(4, 3.5);
        shape.fill.lineTo(8.4, 3.5);
        shape.fill.lineTo(9.6, 8.2);
        shape.fill.lineTo(7.3, 10);
        shape.fill.cubicTo(8.7, 12.8, 11.2, 15.3, 14, 16.7);
        shape.fill.lineTo(15.8, 14.4);
        shape.fill.lineTo(20.5, 15.6);
        shape.fill.lineTo(20.5, 20);
        shape.fill.cubicTo(10.8, 20.4, 3.6, 13.2, 4, 3.5);
        shape.fill.closeSubpath();
        break;
    case Glyph::chatBubbleFilled:
        shape.fill.addRoundedRect(QRectF(3, 3, 18, 14), 3, 3);
        shape.fill.moveTo(6, 16);
        shape.fill.lineTo(6, 21.5);
        shape.fill.lineTo(11.5, 16);
        shape.fill.closeSubpath();
        break;
    case Glyph::alternateEmail:
        shape.stroke.addEllipse(QPointF(12, 12), 3.8, 3.8);
        // The stem stands at 12 + 3.8 = 15.8, touching the right side of the inner circle.
        shape.stroke.moveTo(15.8, 8);
        shape.stroke.lineTo(15.8, 13.2);
        shape.stroke.cubicTo(15.8, 16.6, 21, 16.6, 21, 12);
        // The curve before ends at (21, 12), the zero degree point of this circle, so arcTo adds
        // no joining line. The sweep of 300 degrees leaves the lower right open.
        shape.stroke.arcTo(QRectF(3, 3, 18, 18), 0, 300);
        break;
    case Glyph::logout:
        addPolyline(shape.stroke, {QPointF(10, 4), QPointF(5, 4), QPointF(5, 20), QPointF(10, 20)});
        shape.stroke.moveTo(10, 12);
        shape.stroke.lineTo(20, 12);
        addPolyline(shape.stroke, {QPointF(16, 8), QPointF(20, 12), QPointF(16, 16)});
        break;
    case Glyph::insights:
        addPolyline(shape.stroke, {QPointF(3, 18), QPointF(9, 12), QPointF(13, 15), QPointF(20, 8)});
        // Only the last three corners of the line carry a dot; its start at (3, 18) stays bare.
        for (const QPointF centre : {QPointF(9, 12), QPointF(13, 15), QPointF(20, 8)})
            shape.fill.addEllipse(centre, socialGlyphMetrics::dotRadius, socialGlyphMetrics::dotRadius);
        shape.stroke.moveTo(15, 3);
        shape.stroke.lineTo(15, 6);
        shape.stroke.moveTo(13.5, 4.5);
        shape.stroke.lineTo(16.5, 4.5);
        break;
    case Glyph::poll:
        shape.stroke.addRoundedRect(QRectF(3.5, 3.5, 17, 17), 2.5, 2.5);
        // The bars stand on y = 16.5 and are 5, 9 and 3 units tall.
        shape.stroke.moveTo(8, 16.5);
        shape.stroke.lineTo(8, 11.5);
        shape.stroke.moveTo(12, 16.5);
        shape.stroke.lineTo(12, 7.5);
        shape.stroke.moveTo(16, 16.5);
        shape.stroke.lineTo(16, 13.5);
        break;
    case Glyph::shield:
        shape.fill.moveTo(12, 2);
        shape.fill.lineTo(20, 5);
        shape.fill.lineTo(20, 11);
        shape.fill.cubicTo(20, 16, 16.6, 20.4, 12, 22);
        shape.fill.cubicTo(7.4, 20.4, 4, 16, 4, 11);
        shape.fill.lineTo(4, 5);
        shape.fill.closeSubpath();
        break;
    case Glyph::hourglass:
        addPolyline(shape.stroke, {{6, 3}, {18, 3}});
        addPolyline(shape.stroke, {{6, 21}, {18, 21}});
        // Both halves of the glass meet at the neck (12, 12), each drawn as an open line whose
        // ends rest on a cap.
        addPolyline(shape.stroke, {{7.5, 3}, {7.5, 7}, {12, 12}, {16.5, 7}, {16.5, 3}});
        addPolyline(shape.stroke, {{7.5, 21}, {7.5, 17}, {12, 12}, {16.5, 17}, {16.5, 21}});
        // The sand lies in the lower half, one unit in from the glass at the sides and one above
        // the bottom cap.
        shape.fill.moveTo(8.5, 20);
        shape.fill.lineTo(8.5, 17.6);
        shape.fill.lineTo(12, 14.6);
        shape.fill.lineTo(15.5, 17.6);
        shape.fill.lineTo(15.5, 20);
        shape.fill.closeSubpath();
        break;
    case Glyph::leaderboard:
        // Neighbouring columns share an edge, at x = 8.5 and x = 15.5, so a new width must be
        // entered in both. All stand on y = 20.5.
        addPolyline(shape.stroke, {{3, 20.5}, {3, 13}, {8.5, 13}, {8.5, 20.5}}, true);
        addPolyline(shape.stroke, {{8.5, 20.5}, {8.5, 7}, {15.5, 7}, {15.5, 20.5}}, true);
        addPolyline(shape.stroke, {{15.5, 20.5}, {15.5, 10.5}, {21, 10.5}, {21, 20.5}}, true);
        break;
    default:
        return std::nullopt;
    }
    return shape;
}

}  // namespace vrex::glyphShapes
