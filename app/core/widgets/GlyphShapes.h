#pragma once

// How the glyphs of Icons.h are built; only the icon sources include this.
#include "core/widgets/Icons.h"

#include <QPainterPath>
#include <QPointF>

#include <initializer_list>
#include <optional>

namespace vrex::glyphShapes {

// A glyph in a 24 by 24 box: a filled part, a part stroked with round ends and joins, and a part
// stroked 2 wide that is cut out of both (so what lies under the icon shows through).
struct GlyphShape {
    QPainterPath fill;
    QPainterPath stroke;
    double strokeWidth = 2.0;
    QPainterPath cut;
};

// A line through the points; closed, it ends where it began.
void addPolyline(QPainterPath& path, std::initializer_list<QPointF> points, bool closed = false);
// The circle of 18 around the centre that the outlined glyphs are drawn in.
void addRing(QPainterPath& path);
// The stroke from the top left to the bottom right corner that strikes a glyph through.
void addStrike(QPainterPath& path);
// A point drawn as a very short stroke: with round ends, a dot as wide as the stroke.
void addPoint(QPainterPath& path, QPointF centre);

// The families, each in a source of its own; none when the glyph is another family's.
std::optional<GlyphShape> kitGlyphShape(Glyph glyph);
std::optional<GlyphShape> controlGlyphShape(Glyph glyph);
std::optional<GlyphShape> badgeGlyphShape(Glyph glyph);
std::optional<GlyphShape> socialGlyphShape(Glyph glyph);
std::optional<GlyphShape> placesGlyphShape(Glyph glyph);
std::optional<GlyphShape> notificationGlyphShape(Glyph glyph);
std::optional<GlyphShape> generatorGlyphShape(Glyph glyph);

}  // namespace vrex::glyphShapes
