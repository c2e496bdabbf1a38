#include "core/widgets/GlyphShapes.h"

#include <cmath>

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
    case Glyph::remove:
        addPolyline(s, {{5, 12}, {19, 12}});
        break;
    case Glyph::openInFull:
        // Heads in the top right and bottom left corners, joined by the diagonal.
        addPolyline(s, {{13, 5}, {19, 5}, {19, 11}});
        addPolyline(s, {{11, 19}, {5, 19}, {5, 13}});
        addPolyline(s, {{19, 5}, {5, 19}});
        break;
    case Glyph::addPhotoAlternate:
        // The frame stays open at its top right corner, where the plus sits.
        s.moveTo(12, 4);
        s.lineTo(6, 4);
        s.quadTo(4, 4, 4, 6);
        s.lineTo(4, 18);
        s.quadTo(4, 20, 6, 20);
        s.lineTo(18, 20);
        s.quadTo(20, 20, 20, 18);
        s.lineTo(20, 12);
        addPolyline(s, {{7.5, 16.5}, {10.5, 12.5}, {13, 15.5}, {14.5, 13.5}, {16.5, 16.5}});
        addPolyline(s, {{18, 2}, {18, 8}});
        addPolyline(s, {{15, 5}, {21, 5}});
        break;
    case Glyph::photoLibrary:
        s.addRoundedRect(QRectF(7, 3, 14, 14), 2, 2);
        addPolyline(s, {{10, 14}, {12.5, 10.5}, {14.5, 12.5}, {15.5, 11.5}, {18, 14}});
        s.moveTo(3, 7);
        s.lineTo(3, 19);
        s.quadTo(3, 21, 5, 21);
        s.lineTo(17, 21);
        break;
    case Glyph::star: {
        // Five outer points on a circle of 10, the inner corners on one of 4.2.
        constexpr double pi = 3.14159265358979323846;
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? 10.0 : 4.2;
            const double angle = -pi / 2 + i * pi / 5;
            const QPointF point(12 + radius * std::cos(angle), 12.8 + radius * std::sin(angle));
            if (i == 0) f.moveTo(point);
            else f.lineTo(point);
        }
        f.closeSubpath();
        break;
    }
    case Glyph::addAPhoto:
        // The camera body, open at its top left corner where the plus sits, and its lens.
        addPolyline(s, {{11, 8}, {12.5, 6}, {16.5, 6}, {18, 8}, {21, 8}, {21, 20}, {3, 20}, {3, 11}});
        s.addEllipse(QPointF(12.5, 14), 3.25, 3.25);
        addPolyline(s, {{5, 2.5}, {5, 8.5}});
        addPolyline(s, {{2, 5.5}, {8, 5.5}});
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
    case Glyph::list:
        for (const double y : {6.5, 12.0, 17.5}) {
            addPoint(s, {4.5, y});
            addPolyline(s, {{9, y}, {20, y}});
        }
        break;
    case Glyph::openInNew:
        addPolyline(s, {{11, 4}, {6, 4}, {4, 6}, {4, 18}, {6, 20}, {18, 20}, {20, 18}, {20, 13}});
        addPolyline(s, {{14, 4}, {20, 4}, {20, 10}});
        addPolyline(s, {{20, 4}, {11, 13}});
        break;
    default:
        return std::nullopt;
    }
    return shape;
}

}  // namespace vrex::glyphShapes
