/*
 * Paints the share picture back to front in picture pixels. paintRoutePost computes one layout and
 * hands it to the helpers, so the shadows, photo, pill and texts agree on their places; the order
 * matters because later parts cover the middle of earlier ones. Shadows and glows go through
 * paintRoutePostLayer, while images are first shrunk to the resolution the painter really has.
 * Helpers that clip or change the composition mode restore the painter, but pens and brushes carry
 * over, so a step that strokes or fills a shape sets its own.
 */
#include "features/routes/presentation/share/RoutePostPaint.h"

#include "core/holds/painters/HoldOverlayPainter.h"
#include "features/routes/presentation/share/RoutePostLayers.h"
#include "features/routes/presentation/share/RoutePostText.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

namespace pal = routePostPalette;
namespace pm = routePostMetrics;

// The sizes of the picture's soft parts, in picture pixels.
namespace routePostPaintMetrics {
// The backdrop image ends this far outside the canvas. At the canvas edge that is about 1.4 sigmas
// away, so the blur mixes in little of the transparency beyond the image.
inline constexpr double backdropBleed = 90;
inline constexpr double backdropSigma = 64;
inline constexpr double photoGlowAlpha = 0.42;
inline constexpr double cornerGlowAlpha = 0.3;
inline constexpr double outerShadowGrowth = 22;
inline constexpr double outerShadowAlpha = 0.58;
inline constexpr double outerShadowSigma = 64;
inline constexpr double innerShadowGrowth = 3;
inline constexpr double innerShadowAlpha = 0.5;
inline constexpr double innerShadowSigma = 22;
inline constexpr double frameWidth = 3;
// Holds, as shares of the photo's width.
inline constexpr double holdRadius = 0.022;
inline constexpr double holdStroke = 0.0052;
inline constexpr double holdShadowBlur = 0.007;
inline constexpr double holdShadowOpacity = 0.32;
inline constexpr double holdFillOpacity = 0.45;
// The glow inside the photo's edges.
inline constexpr double edgeGlowOutside = 60;
inline constexpr double edgeGlowInset = 0.012;   // of the photo's shorter side
inline constexpr double edgeGlowSigma = 0.09;    // of the photo's shorter side
inline constexpr double edgeGlowAlpha = 0.3;
inline constexpr double topRightGlowRadius = 0.7;   // of the photo's longer side
inline constexpr double topRightGlowAlpha = 0.14;
inline constexpr double bottomLeftGlowRadius = 0.3;
inline constexpr double bottomLeftGlowAlpha = 0.2;
inline constexpr double placeholderLogoShare = 0.5;
inline constexpr double placeholderLogoAlpha = 0.9;
// The header.
inline constexpr double checkStroke = 4.2;
inline constexpr double badgeShadowAlpha = 0.45;
inline constexpr double badgeShadowDrop = 5;
inline constexpr double badgeShadowSigma = 16;
inline constexpr double badgeGlowRadius = 46;
inline constexpr double badgeGlowAlpha = 0.5;
inline constexpr double badgeGlowSigma = 22;
inline constexpr double badgeRingWidth = 2.5;
inline constexpr double badgeRingAlpha = 0.28;
// The grade pill's shadow.
inline constexpr double pillShadowDrop = 8;
inline constexpr double pillShadowAlpha = 0.55;
inline constexpr double pillShadowSigma = 26;
}  // namespace routePostPaintMetrics

namespace pp = routePostPaintMetrics;

// Replaces the colour's alpha and does not multiply it, so an alpha already in the colour is lost.
QColor routePostAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// A rounded rectangle grown (or shrunk) with its corners, as a rounded rectangle grows.
QPainterPath routePostRounded(const QRectF& rect, double radius, double grow = 0)
{
    QPainterPath path;
    // Shrinking by more than the radius gives square corners: radius 8 with a growth of -12 yields
    // 0, not -4.
    const double r = std::max(0.0, radius + grow);
    path.addRoundedRect(rect.adjusted(-grow, -grow, grow, grow), r, r);
    return path;
}

void fillRoutePostRadial(QPainter& painter, const QRectF& area, QPointF centre, double radius, QColor colour, double alpha)
{
    // A zero, negative or NaN radius paints nothing.
    if (!(radius > 0)) return;
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, routePostAlpha(colour, alpha));
    gradient.setColorAt(1, routePostAlpha(colour, 0));
    // Past its radius the gradient continues its last stop, which is fully transparent, so filling
    // the whole area leaves the rest of it unchanged.
    painter.fillRect(area, gradient);
}

// A shape filled with a colour and blurred.
void paintRoutePostSoftShape(QPainter& painter, const QPainterPath& shape, QColor colour, double sigma,
                             QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver)
{
    RoutePostLayer layer;
    // The bounds are those of the unblurred shape; paintRoutePostLayer adds the blur's reach
    // itself.
    layer.bounds = shape.boundingRect();
    layer.sigma = sigma;
    layer.mode = mode;
    layer.draw = [shape, colour](QPainter& p, double) {
        p.setPen(Qt::NoPen);
        p.fillPath(shape, colour);
    };
    paintRoutePostLayer(painter, layer);
}

// The image drawn into the rectangle, stretched to it, at the painter's resolution.
void drawRoutePostImage(QPainter& painter, const QRectF& target, const QImage& image, const QRectF& source)
{
    const double density = routePostPixelsPerUnit(painter);
    // A target under half a pixel rounds to zero. Raising it to one pixel lets routePostImageAt
    // still shrink the image, since it returns the source whole for an empty size.
    const QSize pixels = (target.size() * density).toSize().expandedTo(QSize(1, 1));
    // Using the whole image skips the copy. A partial source is rounded outwards to whole pixels.
    const QImage cropped = source == QRectF(image.rect()) ? image : image.copy(source.toAlignedRect());
    const QImage sized = routePostImageAt(cropped, pixels);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the resized image over the exact target, so rounding its size to whole pixels
    // moves no edge.
    painter.drawImage(target, sized, QRectF(sized.rect()));
    painter.restore();
}

void paintRoutePostBackground(QPainter& painter, const RoutePostLayout& layout)
{
    const QRectF canvas(QPointF(0, 0), QSizeF(layout.canvas));
    QLinearGradient gradient(canvas.topLeft(), canvas.bottomLeft());
    gradient.setColorAt(0, pal::backgroundTop);
    gradient.setColorAt(1, pal::backgroundBottom);
    painter.fillRect(canvas, gradient);
}

void paintRoutePostBackdrop(QPainter& painter, const RoutePostLayout& layout, const QImage& photo)
{
    const QRectF canvas(QPointF(0, 0), QSizeF(layout.canvas));
    const QRectF bled = canvas.adjusted(-pp::backdropBleed, -pp::backdropBleed, pp::backdropBleed, pp::backdropBleed);
    // The crop is asked for the bled rectangle, not the canvas, because that is the rectangle it
    // is drawn into.
    const QRectF source = routePostCoverSource(QSizeF(photo.size()), bled.size());
    painter.save();
    // Cuts off the bleed and also limits how much of the layer is computed. Intersecting keeps a
    // clip set by the caller, such as the rounded corners of RoutePostPainter.
    painter.setClipRect(canvas, Qt::IntersectClip);
    RoutePostLayer layer;
    layer.bounds = bled;
    layer.sigma = pp::backdropSigma;
    layer.draw = [photo, source, bled](QPainter& p, double pixelsPerUnit) {
        // A backdrop this blurred needs no fine sampling: the crop is shrunk once, smoothly.
        const QImage crop = photo.copy(source.toAlignedRect());
        // The size follows the coarse layer, not the canvas. With sigma 64 at scale 1 the layer
        // holds 5 / 64 pixels per unit, so a bled width of 1260 becomes 98 pixels.
        const QSize pixels = (bled.size() * pixelsPerUnit).toSize().expandedTo(QSize(1, 1));
        const QImage small = crop.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(bled, small, QRectF(small.rect()));
    };
    paintRoutePostLayer(painter, layer);
    // Dims after the blurred photo is laid down, so the photo is darkened together with the
    // background gradient below it.
    painter.fillRect(canvas, routePostAlpha(pal::dimming, pal::dimmingAlpha));
    painter.restore();
}

// Expects the painter to be clipped to the photo's rounded shape already: the ring reaches well
// outside it, and the corner glows fill the plain rectangle.
void paintRoutePostPhotoGlow(QPainter& painter, const QRectF& r)
{
    const double shorter = std::min(r.width(), r.height());
    const double longer = std::max(r.width(), r.height());
    // Two nested rounded rectangles with the odd-even rule leave just the band between them
    // filled. For a shorter side of 800 the band runs from 60 outside the photo to 9.6 inside, and
    // a sigma of 72 carries its light inwards.
    QPainterPath ring = routePostRounded(r, pm::photoRadius, pp::edgeGlowOutside);
    ring.addPath(routePostRounded(r, pm::photoRadius, -pp::edgeGlowInset * shorter));
    ring.setFillRule(Qt::OddEvenFill);
    paintRoutePostSoftShape(painter, ring, routePostAlpha(pal::blue, pp::edgeGlowAlpha), pp::edgeGlowSigma * shorter,
                            QPainter::CompositionMode_Screen);
    painter.save();
    // Screen can lighten what is below but not darken it, so the glows keep the photo's
    // highlights.
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    // The radii follow the longer side: at 1000 they are 700 here and 300 for the opposite corner.
    fillRoutePostRadial(painter, r, r.topRight(), pp::topRightGlowRadius * longer, pal::lightBlue, pp::topRightGlowAlpha);
    fillRoutePostRadial(painter, r, r.bottomLeft(), pp::bottomLeftGlowRadius * longer, pal::blue, pp::bottomLeftGlowAlpha);
    painter.restore();
}

void paintRoutePostPhoto(QPainter& painter, const RoutePostLayout& layout, const RoutePostData& data)
{
    const QRectF r = layout.photo;
    painter.save();
    // This clip holds for the photo, its glow and its holds, and for the placeholder, until the
    // restore at the end.
    painter.setClipPath(routePostRounded(r, pm::photoRadius), Qt::IntersectClip);
    if (!data.photo.isNull()) {
        // A photo whose proportions were clamped is stretched to the rectangle; its holds follow.
        drawRoutePostImage(painter, r, data.photo, QRectF(data.photo.rect()));
        paintRoutePostPhotoGlow(painter, r);
        // Just one photo is drawn, so holds with another photoIndex are dropped: their positions
        // belong to a different image. The order of the remaining holds is kept.
        QList<RoutePoint> firstPhoto;
        for (const RoutePoint& hold : data.holds) {
            if (hold.photoIndex == 0) firstPhoto << hold;
        }
        // Sizes are shares of the width, so holds keep their proportion to the photo: at 900 wide
        // the radius is 19.8 and the stroke 4.68.
        const double w = r.width();
        const HoldOverlayPainter holds({.points = firstPhoto,
                                        .radius = pp::holdRadius * w,
                                        .strokeWidth = pp::holdStroke * w,
                                        .shadowBlur = pp::holdShadowBlur * w,
                                        .shadowOpacity = pp::holdShadowOpacity,
                                        .fillOpacity = pp::holdFillOpacity,
                                        .hideForbidden = false});
        // The hold painter is given a size but no position, so the origin moves to the photo's
        // corner. The final restore moves it back.
        painter.translate(r.topLeft());
        holds.paint(painter, r.size());
    } else {
        QLinearGradient gradient(r.topLeft(), r.bottomRight());
        gradient.setColorAt(0, pal::lightBlue);
        gradient.setColorAt(1, pal::deepBlue);
        painter.fillRect(r, gradient);
        if (!data.logo.isNull()) {
            const double side = r.width() * pp::placeholderLogoShare;
            const QRectF square(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
            // The logo in white: its shape kept, its colours replaced.
            const double density = routePostPixelsPerUnit(painter);
            // The logo is tinted at device resolution, so it is not resampled to a different scale
            // afterwards. At least one pixel is kept for a tiny square.
            const QSize pixels = (square.size() * density).toSize().expandedTo(QSize(1, 1));
            QImage tinted = data.logo.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            {
                QPainter tint(&tinted);
                // SourceIn multiplies the white by the alpha already in the image: an opaque logo
                // pixel ends at 0.9, a half-transparent one at 0.45, and a clear one stays clear.
                tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tint.fillRect(tinted.rect(), routePostAlpha(pal::white, pp::placeholderLogoAlpha));
            }
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(square, tinted, QRectF(tinted.rect()));
        }
    }
    painter.restore();
}

void paintRoutePostHeader(QPainter& painter, const RoutePostLayout& layout, const QImage& logo)
{
    // The check mark's circle and the logo badge share this centre line.
    const double y = layout.headerY;
    // The check mark in its blue circle.
    QLinearGradient iconFill(QPointF(pm::headerIconX - pm::headerIconRadius, y - pm::headerIconRadius),
                             QPointF(pm::headerIconX + pm::headerIconRadius, y + pm::headerIconRadius));
    iconFill.setColorAt(0, pal::lightBlue);
    iconFill.setColorAt(1, pal::brandBlue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(iconFill);
    painter.drawEllipse(QPointF(pm::headerIconX, y), pm::headerIconRadius, pm::headerIconRadius);
    QPen check(pal::white, pp::checkStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(check);
    painter.setBrush(Qt::NoBrush);
    // The x positions are fixed numbers while the circle follows headerIconX, so moving the icon
    // means moving these points too.
    const QPointF mark[] = {QPointF(60, y + 0.5), QPointF(66, y + 6.5), QPointF(77, y - 6)};
    painter.drawPolyline(mark, 3);

    paintRoutePostText(painter, layout.header);

    // The logo badge.
    const QPointF centre(pm::logoBadgeX, y);
    QPainterPath shadow;
    // The shadow is the badge's own circle moved down by 5, so more of it shows below the badge
    // than above.
    shadow.addEllipse(centre + QPointF(0, pp::badgeShadowDrop), pm::logoBadgeRadius, pm::logoBadgeRadius);
    paintRoutePostSoftShape(painter, shadow, routePostAlpha(pal::black, pp::badgeShadowAlpha), pp::badgeShadowSigma);
    QPainterPath glow;
    glow.addEllipse(centre, pp::badgeGlowRadius, pp::badgeGlowRadius);
    // The glow lies over the shadow, and the white disc drawn next hides the middle of both,
    // leaving a halo around the badge.
    paintRoutePostSoftShape(painter, glow, routePostAlpha(pal::blue, pp::badgeGlowAlpha), pp::badgeGlowSigma);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pal::white);
    painter.drawEllipse(centre, pm::logoBadgeRadius, pm::logoBadgeRadius);
    painter.setPen(QPen(routePostAlpha(pal::brandBlue, pp::badgeRingAlpha), pp::badgeRingWidth));
    painter.setBrush(Qt::NoBrush);
    // The ring is centred on the disc's edge, 1.25 to either side. Without a logo the badge stays
    // a plain white disc with this ring.
    painter.drawEllipse(centre, pm::logoBadgeRadius, pm::logoBadgeRadius);
    if (!logo.isNull()) {
        // Kept within the badge: a logo drawn to its square's corners stays inside the circle.
        const QRectF square(centre.x() - pm::logoSide / 2, centre.y() - pm::logoSide / 2, pm::logoSide, pm::logoSide);
        QPainterPath badge;
        badge.addEllipse(centre, pm::logoBadgeRadius, pm::logoBadgeRadius);
        painter.save();
        painter.setClipPath(badge, Qt::IntersectClip);
        drawRoutePostImage(painter, square, logo, QRectF(logo.rect()));
        painter.restore();
    }
}

void paintRoutePostPill(QPainter& painter, const RoutePostLayout& layout)
{
    const QRectF pill = layout.pill;
    // Half the height makes the ends full semicircles: a pill 80 high gets a radius of 40.
    const double radius = pill.height() / 2;
    // The shadow has the pill's exact shape, moved down by 8, and must come before the fill that
    // covers it.
    paintRoutePostSoftShape(painter, routePostRounded(pill.translated(0, pp::pillShadowDrop), radius),
                            routePostAlpha(pal::blue, pp::pillShadowAlpha), pp::pillShadowSigma);
    QLinearGradient fill(pill.topLeft(), pill.bottomRight());
    fill.setColorAt(0, pal::lightBlue);
    fill.setColorAt(1, pal::brandBlue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, radius, radius);
    paintRoutePostText(painter, layout.grade);
}

}  // namespace

// paintRoutePost takes its geometry from here too, so a caller asking for positions gets the ones
// used in painting for the same data, ratio and texts.
RoutePostLayout routePostFontLayout(const RoutePostData& data, RoutePostRatio ratio, const RoutePostTexts& texts)
{
    const RoutePostFontMeasurer measurer;
    return routePostLayout(data, ratio, texts, measurer);
}

void paintRoutePost(QPainter& painter, const RoutePostData& data, RoutePostRatio ratio)
{
    paintRoutePost(painter, data, ratio, routePostTexts(data, ratio));
}

void paintRoutePost(QPainter& painter, const RoutePostData& data, RoutePostRatio ratio, const RoutePostTexts& texts)
{
    const RoutePostLayout layout = routePostFontLayout(data, ratio, texts);
    const QRectF canvas(QPointF(0, 0), QSizeF(layout.canvas));
    const QRectF r = layout.photo;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    paintRoutePostBackground(painter, layout);
    // Without a photo the plain gradient stays visible, and paintRoutePostPhoto fills the photo's
    // place with the placeholder.
    if (!data.photo.isNull()) paintRoutePostBackdrop(painter, layout, data.photo);
    // Both glows spread over the whole canvas and come before the photo, which then covers the
    // part behind it.
    fillRoutePostRadial(painter, canvas, r.center(), pm::photoGlowRadius, pal::blue, pp::photoGlowAlpha);
    fillRoutePostRadial(painter, canvas, QPointF(pm::logoBadgeX, layout.headerY), pm::cornerGlowRadius, pal::lightBlue,
                        pp::cornerGlowAlpha);

    // The wide shadow goes first and the tighter, lighter-coloured one over it, so the light is
    // strongest close to the photo's edge.
    paintRoutePostSoftShape(painter, routePostRounded(r, pm::photoRadius, pp::outerShadowGrowth),
                            routePostAlpha(pal::blue, pp::outerShadowAlpha), pp::outerShadowSigma);
    paintRoutePostSoftShape(painter, routePostRounded(r, pm::photoRadius, pp::innerShadowGrowth),
                            routePostAlpha(pal::lightBlue, pp::innerShadowAlpha), pp::innerShadowSigma);

    paintRoutePostPhoto(painter, layout, data);

    painter.setPen(QPen(pal::frame, pp::frameWidth));
    painter.setBrush(Qt::NoBrush);
    // Drawn after the photo's clip is gone, so the full width of 3 shows, 1.5 to either side of
    // the edge, and covers the seam of the clipped photo.
    painter.drawPath(routePostRounded(r, pm::photoRadius));

    paintRoutePostHeader(painter, layout, data.logo);
    paintRoutePostPill(painter, layout);

    paintRoutePostText(painter, layout.name);
    if (layout.byline) paintRoutePostText(painter, *layout.byline);
    // Clearing the pen keeps the dot from getting an outline, which would make it larger than its
    // radius.
    painter.setPen(Qt::NoPen);
    painter.setBrush(pal::lightBlue);
    painter.drawEllipse(layout.attemptsDot, pm::dotRadius, pm::dotRadius);
    paintRoutePostText(painter, layout.attempts);
    paintRoutePostText(painter, layout.footer);
    painter.restore();
}

}  // namespace vrex
