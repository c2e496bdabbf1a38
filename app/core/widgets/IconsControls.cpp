// The glyphs of the controls, the dialogs, the grade pickers, the photo look and the route photos'
// controls: outlines, with a few filled parts.
#include "core/widgets/GlyphShapes.h"

#include <cmath>

namespace vrex::glyphShapes {

namespace {

// A four-pointed star around the centre: its points `reach` away, its waist `waist` out on the
// diagonals.
void addControlSparkle(QPainterPath& path, QPointF centre, double reach, double waist)
{
    const double x = centre.x();
    const double y = centre.y();
    addPolyline(path,
                {{x, y - reach}, {x + waist, y - waist}, {x + reach, y}, {x + waist, y + waist}, {x, y + reach},
                 {x - waist, y + waist}, {x - reach, y}, {x - waist, y - waist}},
                true);
}

// The controls: fields, sort bars, rule cards and the update page.
std::optional<GlyphShape> fieldGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    QPainterPath& p = shape.stroke;
    QPainterPath& f = shape.fill;
    switch (glyph) {
    case Glyph::info:
        addRing(p);
        addPolyline(p, {{12, 11}, {12, 16.5}});
        f.addEllipse(QPointF(12, 7.8), 1.3, 1.3);
        break;
    case Glyph::search:
        p.addEllipse(QRectF(4, 4, 11.5, 11.5));
        addPolyline(p, {{14, 14}, {20, 20}});
        break;
    case Glyph::clear:
        addPolyline(p, {{6.5, 6.5}, {17.5, 17.5}});
        addPolyline(p, {{17.5, 6.5}, {6.5, 17.5}});
        break;
    case Glyph::arrowDropDown:
        addPolyline(f, {{7, 10}, {17, 10}, {12, 15}}, true);
        break;
    case Glyph::panTool:
        // Four fingers and a thumb over the palm.
        addPolyline(p, {{8, 12}, {8, 5.5}});
        addPolyline(p, {{11, 11}, {11, 3.5}});
        addPolyline(p, {{14, 11}, {14, 4.5}});
        addPolyline(p, {{17, 12}, {17, 7}});
        p.moveTo(17, 12);
        p.lineTo(17, 15);
        p.cubicTo(17, 18.5, 14.8, 21, 11.8, 21);
        p.cubicTo(9.5, 21, 8.2, 19.8, 7, 18);
        p.lineTo(4, 13.5);
        p.cubicTo(3.5, 12.6, 4.6, 11.4, 5.6, 12.2);
        p.lineTo(8, 14.5);
        break;
    case Glyph::directionsWalk:
        f.addEllipse(QPointF(13.5, 4.5), 2, 2);
        addPolyline(p, {{12.5, 8.5}, {10.5, 15}, {8, 21}});
        addPolyline(p, {{10.5, 15}, {13.5, 17.5}, {14.5, 21}});
        addPolyline(p, {{12.5, 8.5}, {8.5, 10.5}, {7.5, 14}});
        addPolyline(p, {{12.5, 8.5}, {14.5, 12}, {17, 13}});
        break;
    case Glyph::doNotStep:
        // A footprint: the sole and the toes, struck through.
        p.moveTo(9, 21);
        p.cubicTo(6.5, 21, 6, 18.5, 6.5, 16);
        p.cubicTo(7, 13, 6, 11.5, 7.5, 9.5);
        p.cubicTo(9, 7.8, 12.5, 8.3, 12.5, 11);
        p.cubicTo(12.5, 13.5, 11, 15, 11.5, 17.5);
        p.cubicTo(12, 20, 10.8, 21, 9, 21);
        f.addEllipse(QPointF(8, 5.5), 1.2, 1.2);
        f.addEllipse(QPointF(11, 4.5), 1.2, 1.2);
        f.addEllipse(QPointF(14, 5.3), 1.1, 1.1);
        addStrike(p);
        break;
    case Glyph::systemUpdate:
        p.addRoundedRect(QRectF(6, 2.5, 12, 19), 2, 2);
        addPolyline(p, {{12, 7}, {12, 15}});
        addPolyline(p, {{9, 12.3}, {12, 15.3}, {15, 12.3}});
        break;
    case Glyph::download:
        addPolyline(p, {{12, 4}, {12, 15}});
        addPolyline(p, {{7.5, 10.5}, {12, 15}, {16.5, 10.5}});
        addPolyline(p, {{5, 20}, {19, 20}});
        break;
    case Glyph::sort:
        addPolyline(p, {{4, 7}, {20, 7}});
        addPolyline(p, {{4, 12}, {15, 12}});
        addPolyline(p, {{4, 17}, {10, 17}});
        break;
    case Glyph::autoAwesome:
        addControlSparkle(f, {9.5, 12.5}, 8, 2.5);
        addControlSparkle(f, {19, 5}, 4, 1.25);
        addControlSparkle(f, {19, 19}, 4, 1.25);
        break;
    case Glyph::groupRemove:
        // The person in front, the shoulder and head of one behind, and the minus on the right.
        p.addEllipse(QPointF(8.5, 8), 3.5, 3.5);
        p.moveTo(2, 19.5);
        p.cubicTo(2, 15.5, 5, 14, 8.5, 14);
        p.cubicTo(12, 14, 15, 15.5, 15, 19.5);
        p.closeSubpath();
        p.moveTo(12.8, 4.9);
        p.cubicTo(14.6, 4.2, 16.6, 5.6, 16.6, 7.8);
        p.cubicTo(16.6, 9.6, 15.4, 11, 13.8, 11.3);
        addPolyline(p, {{17, 10.5}, {22.5, 10.5}});
        break;
    case Glyph::edit:
        // Filled, so it reads at the small sizes it is used at: the body with its point, and the
        // eraser apart from it.
        addPolyline(f, {{3, 17.25}, {3, 21}, {6.75, 21}, {17.8, 9.95}, {14.05, 6.2}}, true);
        addPolyline(f, {{15.15, 5.1}, {16.95, 3.3}, {20.7, 7.05}, {18.9, 8.85}}, true);
        break;
    case Glyph::bookmarkAdd:
        // The ribbon open at its top right, where the plus sits.
        addPolyline(p, {{12, 4}, {6, 4}, {6, 20.5}, {11, 16.5}, {16, 20.5}, {16, 11.5}});
        addPolyline(p, {{19, 2.5}, {19, 8.5}});
        addPolyline(p, {{16, 5.5}, {22, 5.5}});
        break;
    default:
        return std::nullopt;
    }
    return shape;
}

// The dialogs and the grade pickers.
std::optional<GlyphShape> dialogGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    QPainterPath& p = shape.stroke;
    switch (glyph) {
    case Glyph::deleteOutline:
        addPolyline(p, {{4, 6.5}, {20, 6.5}});
        addPolyline(p, {{9, 6.5}, {9.5, 3.5}, {14.5, 3.5}, {15, 6.5}});
        addPolyline(p, {{6, 6.5}, {7, 20.5}, {17, 20.5}, {18, 6.5}});
        addPolyline(p, {{10, 10.5}, {10, 16.5}});
        addPolyline(p, {{14, 10.5}, {14, 16.5}});
        break;
    case Glyph::helpOutline:
        addRing(p);
        p.moveTo(9.5, 9.5);
        p.cubicTo(9.5, 7.8, 10.6, 7, 12, 7);
        p.cubicTo(13.5, 7, 14.6, 8, 14.6, 9.3);
        p.cubicTo(14.6, 11.2, 12, 11.4, 12, 13.6);
        addPoint(p, {12, 16.7});
        break;
    case Glyph::warningAmber:
        addPolyline(p, {{12, 3.5}, {21.5, 20}, {2.5, 20}}, true);
        addPolyline(p, {{12, 9.5}, {12, 13.8}});
        addPoint(p, {12, 16.9});
        break;
    case Glyph::editNote:
        addPolyline(p, {{3, 6}, {14, 6}});
        addPolyline(p, {{3, 10.5}, {14, 10.5}});
        addPolyline(p, {{3, 15}, {9, 15}});
        addPolyline(p, {{12, 20.5}, {12, 18}, {18.5, 11.5}, {21, 14}, {14.5, 20.5}}, true);
        break;
    case Glyph::check:
        addPolyline(p, {{5, 12.5}, {9.5, 17}, {19, 7.5}});
        break;
    case Glyph::contentCopy:
        p.addRoundedRect(QRectF(8.5, 7.5, 11, 13.5), 2, 2);
        addPolyline(p, {{15.5, 4}, {6.5, 4}, {4.5, 6}, {4.5, 17}});
        break;
    case Glyph::swapHoriz:
        addPolyline(p, {{4, 8.5}, {19, 8.5}});
        addPolyline(p, {{15.5, 5}, {19, 8.5}, {15.5, 12}});
        addPolyline(p, {{20, 15.5}, {5, 15.5}});
        addPolyline(p, {{8.5, 12}, {5, 15.5}, {8.5, 19}});
        break;
    case Glyph::menuBook:
        p.moveTo(12, 7);
        p.cubicTo(10, 5.5, 6.5, 5, 3, 5.5);
        p.lineTo(3, 18);
        p.cubicTo(6.5, 17.5, 10, 18, 12, 19.5);
        p.cubicTo(14, 18, 17.5, 17.5, 21, 18);
        p.lineTo(21, 5.5);
        p.cubicTo(17.5, 5, 14, 5.5, 12, 7);
        p.lineTo(12, 19.5);
        break;
    default:
        return std::nullopt;
    }
    return shape;
}

// The photo look's button and panel.
std::optional<GlyphShape> photoLookGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    QPainterPath& p = shape.stroke;
    switch (glyph) {
    case Glyph::tune:
        addPolyline(p, {{3, 6}, {13, 6}});
        addPolyline(p, {{17, 6}, {21, 6}});
        addPolyline(p, {{3, 12}, {7, 12}});
        addPolyline(p, {{11, 12}, {21, 12}});
        addPolyline(p, {{3, 18}, {11, 18}});
        addPolyline(p, {{15, 18}, {21, 18}});
        addPolyline(p, {{15, 3.5}, {15, 8.5}});
        addPolyline(p, {{9, 9.5}, {9, 14.5}});
        addPolyline(p, {{13, 15.5}, {13, 20.5}});
        break;
    case Glyph::restartAlt:
        p.arcMoveTo(QRectF(5, 6, 14, 14), 120);
        p.arcTo(QRectF(5, 6, 14, 14), 120, 300);
        addPolyline(p, {{12, 6}, {9.5, 6}});
        addPolyline(p, {{11.5, 3}, {9, 6}, {11.5, 9}});
        break;
    case Glyph::expandMore:
        addPolyline(p, {{7, 10}, {12, 15}, {17, 10}});
        break;
    case Glyph::expandLess:
        addPolyline(p, {{7, 14}, {12, 9}, {17, 14}});
        break;
    case Glyph::checkCircle:
        shape.fill.addEllipse(QRectF(2, 2, 20, 20));
        addPolyline(shape.cut, {{7.5, 12.3}, {10.6, 15.4}, {16.6, 9.2}});
        break;
    case Glyph::circle:
        addRing(p);
        break;
    default:
        return std::nullopt;
    }
    return shape;
}

// Eight short rays around the sun of the darkening glyphs.
void addControlSunRays(QPainterPath& path)
{
    constexpr double inner = 7.6;
    constexpr double outer = 9.6;
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        addPolyline(path, {{12 + inner * std::cos(a), 12 + inner * std::sin(a)}, {12 + outer * std::cos(a), 12 + outer * std::sin(a)}});
    }
}

// The route photos' controls: the three darkenings of a photo and stepping between photos.
std::optional<GlyphShape> routePhotoGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    QPainterPath& p = shape.stroke;
    QPainterPath& f = shape.fill;
    constexpr double sun = 4;
    switch (glyph) {
    case Glyph::dimLight:
        addControlSunRays(p);
        p.addEllipse(QPointF(12, 12), sun, sun);
        break;
    case Glyph::dimHalf:
        addControlSunRays(p);
        p.addEllipse(QPointF(12, 12), sun, sun);
        f.moveTo(12, 12 - sun);
        f.arcTo(QRectF(12 - sun, 12 - sun, 2 * sun, 2 * sun), 90, 180);
        f.closeSubpath();
        break;
    case Glyph::dimDark:
        addControlSunRays(p);
        f.addEllipse(QPointF(12, 12), sun + 1, sun + 1);
        break;
    case Glyph::chevronLeft:
        addPolyline(p, {{14.5, 6}, {8.5, 12}, {14.5, 18}});
        break;
    default:
        return std::nullopt;
    }
    return shape;
}

// The application's settings and help pages: the dark mode, privacy, terms and feedback rows.
std::optional<GlyphShape> settingsGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    QPainterPath& p = shape.stroke;
    switch (glyph) {
    case Glyph::darkMode:
        // The outer arc of the moon, then the inner one back to its start.
        p.moveTo(15.5, 3.6);
        p.cubicTo(10.2, 3.2, 5, 7, 5, 12.4);
        p.cubicTo(5, 17.4, 9.2, 21, 13.8, 20.8);
        p.cubicTo(16.6, 20.7, 18.8, 19.4, 20.3, 17.4);
        p.cubicTo(14.2, 17.6, 10.4, 10.2, 15.5, 3.6);
        break;
    case Glyph::privacyTip:
        p.moveTo(12, 2.5);
        p.lineTo(19.5, 5.5);
        p.lineTo(19.5, 11);
        p.cubicTo(19.5, 15.8, 16.3, 19.8, 12, 21.5);
        p.cubicTo(7.7, 19.8, 4.5, 15.8, 4.5, 11);
        p.lineTo(4.5, 5.5);
        p.closeSubpath();
        addPolyline(p, {{12, 11}, {12, 15.5}});
        addPoint(p, {12, 7.8});
        break;
    case Glyph::gavel:
        // The head across the top left, its handle down to the right, the block below.
        addPolyline(p, {{5.5, 8.5}, {10.5, 3.5}, {14.5, 7.5}, {9.5, 12.5}}, true);
        addPolyline(p, {{12, 10}, {19.5, 17.5}});
        addPolyline(p, {{3.5, 20.5}, {12.5, 20.5}});
        break;
    case Glyph::lightbulb:
        p.moveTo(9, 17);
        p.lineTo(9, 15);
        p.cubicTo(7.2, 13.8, 6, 12, 6, 9.5);
        p.cubicTo(6, 6, 8.7, 3.5, 12, 3.5);
        p.cubicTo(15.3, 3.5, 18, 6, 18, 9.5);
        p.cubicTo(18, 12, 16.8, 13.8, 15, 15);
        p.lineTo(15, 17);
        p.closeSubpath();
        addPolyline(p, {{9.5, 20.5}, {14.5, 20.5}});
        break;
    default:
        return std::nullopt;
    }
    return shape;
}

// A wall's route list: the icons of its sort orders and of the climber's own filters.
std::optional<GlyphShape> routeListGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    QPainterPath& p = shape.stroke;
    QPainterPath& f = shape.fill;
    switch (glyph) {
    case Glyph::viewAgenda:
        p.addRoundedRect(QRectF(4, 4, 16, 6.5), 1.5, 1.5);
        p.addRoundedRect(QRectF(4, 13.5, 16, 6.5), 1.5, 1.5);
        break;
    case Glyph::fiberNew:
        // Thinner strokes, so the three letters stay apart at small sizes.
        shape.strokeWidth = 1.5;
        p.addRoundedRect(QRectF(2, 6.5, 20, 11), 2, 2);
        addPolyline(p, {{5, 14.5}, {5, 9.5}, {8, 14.5}, {8, 9.5}});
        addPolyline(p, {{12.5, 9.5}, {10, 9.5}, {10, 14.5}, {12.5, 14.5}});
        addPolyline(p, {{10, 12}, {12, 12}});
        addPolyline(p, {{14, 9.5}, {15.2, 14.5}, {16.6, 11}, {18, 14.5}, {19.2, 9.5}});
        break;
    case Glyph::history:
        // Three quarters and more of a circle, the arrow head at its open end, and the hands.
        p.arcMoveTo(QRectF(4, 3.5, 17, 17), 200);
        p.arcTo(QRectF(4, 3.5, 17, 17), 200, -320);
        addPolyline(p, {{2, 10}, {4.6, 13.2}, {7.6, 10.6}});
        addPolyline(p, {{12.5, 8}, {12.5, 12.5}, {15.5, 14.5}});
        break;
    case Glyph::arrowUpward:
        addPolyline(p, {{12, 20}, {12, 4.5}});
        addPolyline(p, {{5.5, 11}, {12, 4.5}, {18.5, 11}});
        break;
    case Glyph::arrowDownward:
        addPolyline(p, {{12, 4}, {12, 19.5}});
        addPolyline(p, {{5.5, 13}, {12, 19.5}, {18.5, 13}});
        break;
    case Glyph::whatshot:
        // A flame leaning to the right, with a small inner tongue.
        p.moveTo(12, 2.5);
        p.cubicTo(12.5, 6, 18.5, 8.5, 18.5, 14);
        p.cubicTo(18.5, 18, 15.5, 21, 12, 21);
        p.cubicTo(8.5, 21, 5.5, 18, 5.5, 14.5);
        p.cubicTo(5.5, 11.5, 7, 9.5, 8.5, 8.5);
        p.cubicTo(8.5, 11, 9.5, 12, 10.5, 12.5);
        p.cubicTo(10.5, 8, 11.5, 5, 12, 2.5);
        p.moveTo(12, 13.5);
        p.cubicTo(13.5, 15, 14.5, 16, 14.5, 17.5);
        p.cubicTo(14.5, 18.8, 13.4, 19.5, 12, 19.5);
        p.cubicTo(10.6, 19.5, 9.5, 18.6, 9.5, 17.3);
        p.cubicTo(9.5, 16, 10.8, 15, 12, 13.5);
        break;
    case Glyph::pending:
        addRing(p);
        for (const double x : {7.5, 12.0, 16.5}) f.addEllipse(QPointF(x, 12), 1.4, 1.4);
        break;
    default:
        return std::nullopt;
    }
    return shape;
}

}  // namespace

std::optional<GlyphShape> controlGlyphShape(Glyph glyph)
{
    if (auto shape = settingsGlyphShape(glyph)) return shape;
    if (auto shape = fieldGlyphShape(glyph)) return shape;
    if (auto shape = dialogGlyphShape(glyph)) return shape;
    if (auto shape = photoLookGlyphShape(glyph)) return shape;
    if (auto shape = routeListGlyphShape(glyph)) return shape;
    return routePhotoGlyphShape(glyph);
}

}  // namespace vrex::glyphShapes
