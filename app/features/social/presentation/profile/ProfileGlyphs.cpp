/*
 * Draws the profile's glyphs from two sources. Five of them are passed on to the kit's or the
 * shield's painters; the other three are built as paths in a fixed box and scaled to the target.
 * profileGlyphIcon() runs the same painting on a transparent pixmap, so an icon and a directly
 * painted glyph have the same shape.
 */
#include "features/social/presentation/profile/ProfileGlyphs.h"

#include "core/social/shield/ShieldGlyphs.h"
#include "core/widgets/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vrex::userProfile {

namespace profileGlyphMetrics {
// The path coordinates and the stroke width below are in units of this box, not in pixels.
constexpr double box = 24;
constexpr double stroke = 2;
constexpr int iconPixels = 96;
}  // namespace profileGlyphMetrics

namespace {

// The parts are kept apart because fills are painted with a brush and no pen, and strokes with a
// pen and no brush. A glyph may use one or both.
struct ProfileGlyphPaths {
    QPainterPath fill;
    QPainterPath stroke;
};

ProfileGlyphPaths profileGlyphPaths(ProfileGlyph glyph)
{
    ProfileGlyphPaths paths;
    switch (glyph) {
    case ProfileGlyph::lockOpen:
        paths.fill.addRoundedRect(QRectF(5, 10.5, 14, 11), 2, 2);
        paths.stroke.moveTo(8, 10.5);
        paths.stroke.lineTo(8, 7);
        // The arc starts at the left point (8, 7) and runs clockwise over the top to (16, 7). The
        // body starts at y 10.5, so the right end hangs 3.5 units above it and the lock looks
        // open.
        paths.stroke.arcTo(QRectF(8, 3, 8, 8), 180, -180);
        break;
    case ProfileGlyph::repeat:
        paths.stroke.moveTo(5, 11);
        paths.stroke.lineTo(5, 7.5);
        paths.stroke.lineTo(18, 7.5);
        paths.stroke.moveTo(15, 4.5);
        paths.stroke.lineTo(18, 7.5);
        paths.stroke.lineTo(15, 10.5);
        // The lower arrow is the upper one turned by half around the centre (12, 12): the start
        // (5, 11) becomes (19, 13) and the tip (18, 7.5) becomes (6, 16.5).
        paths.stroke.moveTo(19, 13);
        paths.stroke.lineTo(19, 16.5);
        paths.stroke.lineTo(6, 16.5);
        paths.stroke.moveTo(9, 13.5);
        paths.stroke.lineTo(6, 16.5);
        paths.stroke.lineTo(9, 19.5);
        break;
    case ProfileGlyph::flash:
        paths.fill.moveTo(14, 2);
        paths.fill.lineTo(5, 13.5);
        paths.fill.lineTo(11.5, 13.5);
        paths.fill.lineTo(10, 22);
        paths.fill.lineTo(19, 10);
        paths.fill.lineTo(12.5, 10);
        paths.fill.closeSubpath();
        break;
    // These are painted elsewhere and give empty paths. Naming them instead of using a default
    // lets the compiler warn about a new glyph that is not handled here.
    case ProfileGlyph::moreVert:
    case ProfileGlyph::flag:
    case ProfileGlyph::block:
    case ProfileGlyph::checkCircle:
    case ProfileGlyph::timer:
        break;
    }
    return paths;
}

}  // namespace

void paintProfileGlyph(QPainter& painter, const QRectF& target, ProfileGlyph glyph, const QColor& colour)
{
    // These return before the painter is saved or transformed.
    if (glyph == ProfileGlyph::checkCircle) return paintGlyph(painter, target, Glyph::checkCircle, colour);
    if (glyph == ProfileGlyph::timer) return paintGlyph(painter, target, Glyph::timer, colour);
    if (glyph == ProfileGlyph::moreVert) return paintIcon(painter, target, shieldIcon(ShieldGlyph::moreVert), colour);
    if (glyph == ProfileGlyph::flag) return paintIcon(painter, target, shieldIcon(ShieldGlyph::flag), colour);
    if (glyph == ProfileGlyph::block) return paintIcon(painter, target, shieldIcon(ShieldGlyph::block), colour);
    namespace m = profileGlyphMetrics;
    const ProfileGlyphPaths paths = profileGlyphPaths(glyph);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    // The scale applies to the pen as well: a 96 pixel target gives a factor of 4, so the stroke
    // of 2 units comes out 8 pixels wide.
    painter.scale(target.width() / m::box, target.height() / m::box);
    if (!paths.fill.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(paths.fill);
    }
    if (!paths.stroke.isEmpty()) {
        painter.setPen(QPen(colour, m::stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(paths.stroke);
    }
    painter.restore();
}

QIcon profileGlyphIcon(ProfileGlyph glyph)
{
    namespace m = profileGlyphMetrics;
    QPixmap pixmap(m::iconPixels, m::iconPixels);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paintProfileGlyph(painter, QRectF(0, 0, m::iconPixels, m::iconPixels), glyph, Qt::black);
    }
    return QIcon(pixmap);
}

}  // namespace vrex::userProfile
