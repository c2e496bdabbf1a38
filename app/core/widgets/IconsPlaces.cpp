#include "core/widgets/GlyphShapes.h"

namespace vrex::glyphShapes {

namespace {

namespace placesGlyphMetrics {
// The hole in the head of the location pin.
constexpr double pinHoleRadius = 2.5;
}  // namespace placesGlyphMetrics

// The outline of the folded map: three panels, the middle one lower.
void addPlacesMapOutline(QPainterPath& p)
{
    addPolyline(p, {{3, 6}, {9, 4}, {15, 6}, {21, 4}, {21, 18}, {15, 20}, {9, 18}, {3, 20}}, true);
    addPolyline(p, {{9, 4}, {9, 18}});
    addPolyline(p, {{15, 6}, {15, 20}});
}

}  // namespace

std::optional<GlyphShape> placesGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    QPainterPath& f = shape.fill;
    QPainterPath& s = shape.stroke;
    switch (glyph) {
    case Glyph::pushPin:
        // The head and its flared collar, filled; the needle below it.
        addPolyline(f, {{8, 3}, {16, 3}, {15, 5}, {15, 10}, {18, 14}, {6, 14}, {9, 10}, {9, 5}}, true);
        addPolyline(s, {{12, 14}, {12, 21}});
        break;
    case Glyph::locationOn: {
        f.moveTo(12, 2);
        f.cubicTo(8.13, 2, 5, 5.13, 5, 9);
        f.cubicTo(5, 14.25, 12, 22, 12, 22);
        f.cubicTo(12, 22, 19, 14.25, 19, 9);
        f.cubicTo(19, 5.13, 15.87, 2, 12, 2);
        f.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(QPointF(12, 9), placesGlyphMetrics::pinHoleRadius, placesGlyphMetrics::pinHoleRadius);
        f = f.subtracted(hole);
        break;
    }
    case Glyph::map:
        addPlacesMapOutline(s);
        break;
    case Glyph::add:
        addPolyline(s, {{12, 5}, {12, 19}});
        addPolyline(s, {{5, 12}, {19, 12}});
        break;
    case Glyph::fileImport:
        addPolyline(s, {{12, 3}, {12, 15}});
        addPolyline(s, {{7, 10}, {12, 15}, {17, 10}});
        addPolyline(s, {{4, 15}, {4, 20}, {20, 20}, {20, 15}});
        break;
    case Glyph::linkOff:
        // Two link halves with a gap between them, and the strike across.
        s.moveTo(10, 8);
        s.lineTo(7, 8);
        s.arcTo(QRectF(3, 8, 8, 8), 90, 180);
        s.lineTo(10, 16);
        s.moveTo(14, 8);
        s.lineTo(17, 8);
        s.arcTo(QRectF(13, 8, 8, 8), 90, -180);
        s.lineTo(14, 16);
        addPolyline(s, {{8.5, 12}, {10, 12}});
        addPolyline(s, {{4, 3}, {20, 21}});
        break;
    case Glyph::contentPaste:
        s.addRoundedRect(QRectF(5, 4, 14, 17), 2, 2);
        s.addRoundedRect(QRectF(9, 2.5, 6, 3.5), 1, 1);
        addPolyline(s, {{8.5, 11}, {15.5, 11}});
        addPolyline(s, {{8.5, 15}, {13.5, 15}});
        break;
    default:
        return std::nullopt;
    }
    return shape;
}

}  // namespace vrex::glyphShapes
