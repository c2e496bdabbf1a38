/*
 * Draws one group of glyphs as vector paths on a grid of about 24 units centred on (12, 12), with
 * y growing downwards. A switch appends lines and curves to the stroke path of a fresh shape, and
 * the solid dots to its fill path. A glyph without a case here gives nullopt rather than an empty
 * shape.
 */
#include "core/widgets/GlyphShapes.h"

namespace vrex::glyphShapes {

// The route generator's options screen.
std::optional<GlyphShape> generatorGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    QPainterPath& p = shape.stroke;
    switch (glyph) {
    case Glyph::signalBars:
        // The bars share the baseline y = 19 and grow 3, 6.5, 10 and 14 units tall.
        addPolyline(p, {{5, 19}, {5, 16}});
        addPolyline(p, {{9.7, 19}, {9.7, 12.5}});
        addPolyline(p, {{14.3, 19}, {14.3, 9}});
        addPolyline(p, {{19, 19}, {19, 5}});
        break;
    case Glyph::timeline:
        addPolyline(p, {{5, 20}, {9, 14}, {15, 10}, {19, 4}});
        shape.fill.addEllipse(QPointF(5, 20), 2, 2);
        // The middle dot sits on no corner of the line but halfway between (9, 14) and (15, 10),
        // which is (12, 12).
        shape.fill.addEllipse(QPointF(12, 12), 2, 2);
        shape.fill.addEllipse(QPointF(19, 4), 2, 2);
        break;
    case Glyph::brush:
        addPolyline(p, {{20, 4}, {11.5, 12.5}});
        p.moveTo(10.5, 13.5);
        p.cubicTo(8, 13.5, 6.5, 15, 6.5, 17);
        p.cubicTo(6.5, 18.6, 5.5, 19.5, 4, 20);
        p.cubicTo(7.5, 20.8, 11.5, 19.5, 11.5, 15.5);
        p.closeSubpath();
        break;
    case Glyph::triangle:
        addPolyline(p, {{12, 4.5}, {20.5, 19}, {3.5, 19}}, true);
        break;
    case Glyph::target:
        addRing(p);
        p.addEllipse(QPointF(12, 12), 5, 5);
        shape.fill.addEllipse(QPointF(12, 12), 1.8, 1.8);
        break;
    case Glyph::shuffle:
        // One strand runs unbroken; the other stops at (10, 14) and resumes at (13.5, 10), so it
        // seems to pass beneath.
        addPolyline(p, {{3.5, 7}, {7.5, 7}, {16, 17}, {20, 17}});
        addPolyline(p, {{3.5, 17}, {7.5, 17}, {10, 14}});
        addPolyline(p, {{13.5, 10}, {16, 7}, {20, 7}});
        addPolyline(p, {{17.5, 4.5}, {20, 7}, {17.5, 9.5}});
        addPolyline(p, {{17.5, 14.5}, {20, 17}, {17.5, 19.5}});
        break;
    case Glyph::gesture:
        p.moveTo(3.5, 15);
        p.cubicTo(5, 9, 9, 5, 10, 8);
        p.cubicTo(11, 11, 5, 17, 8, 19);
        p.cubicTo(10.5, 20.5, 13, 12, 15.5, 12);
        p.cubicTo(18, 12, 16, 18, 18.5, 18);
        p.cubicTo(19.5, 18, 20.2, 17, 20.5, 16);
        break;
    case Glyph::unfoldMore:
        addPolyline(p, {{7, 9.5}, {12, 4.5}, {17, 9.5}});
        addPolyline(p, {{7, 14.5}, {12, 19.5}, {17, 14.5}});
        break;
    case Glyph::openWith:
        addPolyline(p, {{12, 3.5}, {12, 20.5}});
        addPolyline(p, {{3.5, 12}, {20.5, 12}});
        // Each head has its tip on the end of an arm, so both must move together.
        addPolyline(p, {{9.5, 6}, {12, 3.5}, {14.5, 6}});
        addPolyline(p, {{9.5, 18}, {12, 20.5}, {14.5, 18}});
        addPolyline(p, {{6, 9.5}, {3.5, 12}, {6, 14.5}});
        addPolyline(p, {{18, 9.5}, {20.5, 12}, {18, 14.5}});
        break;
    default:
        return std::nullopt;
    }
    return shape;
}

}  // namespace vrex::glyphShapes
