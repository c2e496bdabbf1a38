/*
 * Draws the editor's markings over the photo from a fixed set of inputs. paint() lets paintAll()
 * choose the layers of the current step, clipped to the canvas, and then puts the lasso stroke on
 * top. Positions start as photo fractions and pass through the mapping, while widths and radii are
 * used as canvas pixels. Holds take the costliest path: paintHolds() picks colour and strength,
 * then copies a kept picture where it can and strokes the shape where it cannot.
 */
#include "features/generator/presentation/editor/paint/TemplateOverlayPainter.h"

#include "core/holds/painters/HoldPaths.h"
#include "core/theme/SharedColors.h"
#include "core/theme/TextStyle.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vrex {

QColor templateOverlayLook::gripColour(HoldGrip grip)
{
    switch (grip) {
    case HoldGrip::easy: return easy;
    case HoldGrip::hard: return hard;
    case HoldGrip::medium: break;
    }
    // Medium leaves the switch by break, so a value outside the enum also gets a colour instead of
    // running off the end.
    return medium;
}

// Gives 6.3, 9 and 14.4 canvas pixels for sizes 0, 1 and 2; the clamp keeps a size outside that
// range from reading past the factors.
double templateOverlayLook::dotRadiusOf(int r) { return dotRadius * dotFactors[std::clamp(r, 0, 2)]; }

TemplateOverlayPainter::TemplateOverlayPainter(Inputs inputs) : in_(std::move(inputs)) {}

void TemplateOverlayPainter::paint(QPainter& painter, QSizeF size) const
{
    // Without a photo there is nothing for the fractions to refer to, so the lasso is left out as
    // well.
    if (in_.wallTemplate.photoUrl().isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintAll(painter, size);
    paintStroke(painter);
    painter.restore();
}

// Later calls cover earlier ones, so the order in each case matters: section and reach lines lie
// over faint holds, while zones lie under the holds and their label comes last to stay readable.
void TemplateOverlayPainter::paintAll(QPainter& painter, QSizeF size) const
{
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    switch (in_.step) {
    case TemplateStep::info:
    case TemplateStep::photo: break;
    case TemplateStep::sections:
        paintHolds(painter, {.faint = true});
        paintSections(painter);
        break;
    case TemplateStep::reach:
        paintHolds(painter, {.faint = true});
        paintReach(painter);
        break;
    case TemplateStep::holds: paintHolds(painter, {.placing = true}); break;
    case TemplateStep::zones:
        paintZones(painter);
        paintHolds(painter, {.byZone = true, .faint = true});
        paintZoneLabel(painter);
        break;
    case TemplateStep::easyHolds: paintHolds(painter, {.picking = HoldGrip::easy}); break;
    case TemplateStep::hardHolds: paintHolds(painter, {.picking = HoldGrip::hard}); break;
    }
    painter.restore();
}

void TemplateOverlayPainter::paintStroke(QPainter& painter) const
{
    // Four numbers are two points, the least that makes a line; a tap that has not moved yet draws
    // nothing.
    if (!in_.stroke || in_.stroke->size() < 4) return;
    const QList<double>& flat = *in_.stroke;
    QPolygonF points;
    points.reserve(flat.size() / 2);
    // The bound i + 1 drops a trailing x without its y.
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2) points.push_back(in_.mapping.toScreen(flat[i], flat[i + 1]));
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A wider, see-through veil goes first, so the coloured line stands out on a photo of any
    // brightness. It shows 1.2 px on either side: (5 - 2.6) / 2.
    painter.setPen(QPen(withAlpha(onPhoto::veil, 102), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(points);
    painter.setPen(QPen(templateOverlayLook::lasso, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(points);
    // How the lasso will close.
    painter.setPen(QPen(templateOverlayLook::lasso, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(points.last(), points.first());
    painter.restore();
}

QPainterPath TemplateOverlayPainter::outlinePath(const QList<double>& outline) const
{
    const qsizetype n = outline.size() / 2;
    if (n < 3) return {};
    // Mapped point by point and then smoothed in canvas points: the same curve, since the canvas
    // transform is affine.
    QList<double> canvas;
    canvas.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF p = in_.mapping.toScreen(outline[2 * i], outline[2 * i + 1]);
        canvas.append(p.x());
        canvas.append(p.y());
    }
    // The points are already in canvas points, hence the unit size. A failed smoothing becomes an
    // empty path, which the callers skip.
    return vrex::outlinePath(canvas, QSizeF(1, 1)).value_or(QPainterPath());
}

namespace {

// Paints from the bottom up: a wide shadow stroke, a thin fill, then the solid edge. The edge
// covers the middle of the shadow and leaves (4.6 - 2.6) / 2 = 1 px of it outside. The fill
// follows the strength, so a faint hold at 0.45 is filled at 0.32 * 0.45 = 0.144. The painter's
// pen and brush are left changed.
void templateOverlayPaintHoldShape(QPainter& painter, const QPainterPath& shape, const QColor& colour, double strength,
                                   double shadowAlpha)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(shadowInk, shadowAlpha), 4.6));
    painter.drawPath(shape);
    painter.fillPath(shape, withOpacity(colour, 0.32 * strength));
    painter.setPen(QPen(withOpacity(colour, strength), 2.6, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    painter.drawPath(shape);
}

// A dot looks the same wherever it is, so each look is drawn once into a small picture and then
// copied: three antialiased paints a dot cost far more than one copy (Qt hands a large shape's
// spans to its worker threads). The looks are few (colour, strength, shadow, radius, pixel ratio).
const QImage& templateOverlayDotSprite(const QColor& colour, double strength, double shadowAlpha, double radius,
                                       qreal pixelRatio)
{
    static QHash<QString, QImage> sprites;
    // Whatever changes the picture has to be part of this key, or a dot would be copied in a wrong
    // look.
    const QString key = QStringLiteral("%1/%2/%3/%4/%5")
                            .arg(colour.rgba())
                            .arg(strength)
                            .arg(shadowAlpha)
                            .arg(radius)
                            .arg(pixelRatio);
    auto it = sprites.find(key);
    if (it != sprites.end()) return *it;
    // Room for the 4.6 px shadow ring round the radius.
    const double half = std::ceil(radius + 3.5);
    QImage sprite(QSize(int(2 * half * pixelRatio), int(2 * half * pixelRatio)), QImage::Format_ARGB32_Premultiplied);
    sprite.setDevicePixelRatio(pixelRatio);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QPointF(half, half), radius, radius);
    templateOverlayPaintHoldShape(painter, circle, colour, strength, shadowAlpha);
    painter.end();
    // Bounds the memory by starting over. The returned reference therefore holds until the next
    // call at most, and the caller draws from it at once.
    if (sprites.size() > 256) sprites.clear();
    return *sprites.insert(key, sprite);
}

}  // namespace

// Draws the holds in list order, so a later one covers an earlier one. Each call is a whole frame
// for the kept outlines: a second call in the same paint with other options would drop the looks
// of the first.
void TemplateOverlayPainter::paintHolds(QPainter& painter, const HoldOptions& options) const
{
    namespace look = templateOverlayLook;
    // Leaving before beginFrame() keeps the stored looks, so they are still there when the holds
    // are shown again.
    if (in_.hideHolds) return;
    const WallTemplate& t = in_.wallTemplate;
    const QList<TemplateHold>& holds = t.holds();
    const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Copies land on whole pixels only where the painter is not scaled or turned.
    const bool copies = painter.worldTransform().type() <= QTransform::TxTranslate;

    if (in_.outlineSprites) in_.outlineSprites->beginFrame();
    painter.save();
    for (qsizetype i = 0; i < holds.size(); ++i) {
        const TemplateHold& hold = holds[i];
        const bool dimmed = options.picking && hold.grip != *options.picking;
        // Placing wins over picking, and picking greys a hold of another grip to the ink colour.
        // The zone colours below override both; a hold in the feet and top zones at once counts as
        // feet, and one in neither keeps its grip colour.
        QColor colour = options.placing ? look::lasso : (dimmed ? onPhoto::ink : look::gripColour(hold.grip));
        if (options.byZone) {
            if (t.inFeetZone(hold.x, hold.y)) {
                colour = look::feetFill;
            } else if (t.inTopZone(hold.x, hold.y)) {
                colour = look::top;
            }
        }
        // Dimmed is weaker than faint and is tested first, so a hold that is both gets 0.25 and
        // not 0.45.
        const double g = dimmed ? 0.25 : (options.faint ? 0.45 : 1.0);
        const double shadowAlpha = dimmed ? 0.1 : (options.faint ? 0.18 : 0.45);
        const bool moving = in_.movingHold && *in_.movingHold == i;
        // A moved dot of size 1 grows from 9 to 13.05. A traced hold keeps its outline's size, and
        // there the radius sets the cross drawn below.
        const double radius = look::dotRadiusOf(hold.r) * (moving ? look::movingFactor : 1.0);
        const QPointF centre = in_.mapping.toScreen(hold.x, hold.y);

        if (hold.outline && copies && in_.outlineSprites) {
            paintKeptOutline(painter, hold, centre, colour, g, shadowAlpha, pixelRatio);
        } else if (hold.outline) {
            const QPainterPath shape = outlinePath(*hold.outline);
            if (!shape.isEmpty()) templateOverlayPaintHoldShape(painter, shape, colour, g, shadowAlpha);
        } else if (copies) {
            const QImage& sprite = templateOverlayDotSprite(colour, g, shadowAlpha, radius, pixelRatio);
            // Back from device pixels to canvas pixels: a 52 px picture at ratio 2 gives 13, the
            // half the sprite was drawn with. Rounding the corner keeps the copy sharp, at the
            // cost of up to half a pixel of shift.
            const double half = sprite.width() / pixelRatio / 2;
            painter.drawImage(QPointF(std::round(centre.x() - half), std::round(centre.y() - half)), sprite);
        } else {
            // A scaled or turned painter would blur a copied picture, so the dot is stroked in
            // place.
            QPainterPath circle;
            circle.addEllipse(centre, radius, radius);
            templateOverlayPaintHoldShape(painter, circle, colour, g, shadowAlpha);
        }
        if (moving) {
            // The cross marks the exact centre while a finger may cover the hold; its arms reach
            // 0.6 of the radius and stay inside a dot.
            const double arm = 0.6 * radius;
            painter.setPen(QPen(onPhoto::ink, 1.2));
            painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
            painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
        }
    }
    painter.restore();
    if (in_.outlineSprites) in_.outlineSprites->endFrame();
}

// Looks the outline up among the kept pictures and draws it into a new one on a miss. Needs
// outlineSprites and hold.outline to be set, which paintHolds() checks first. The position is not
// part of the key, so a pan finds the same picture, while a zoom changes the scale and makes a new
// one.
void TemplateOverlayPainter::paintKeptOutline(QPainter& painter, const TemplateHold& hold, QPointF centre,
                                              const QColor& colour, double strength, double shadowAlpha,
                                              qreal pixelRatio) const
{
    // Pictures larger than this (a traced hold seen closely) are stroked directly.
    constexpr double largestKept = 640;
    // Room round the outline for the shadow's half width and the antialiased edge.
    constexpr double margin = 3.5;
    const QList<double>& outline = *hold.outline;
    // The sum is computed for each traced hold in each frame; it is one pass over the numbers and
    // far cheaper than a stroke.
    double sum = 0;
    for (const double v : outline) sum += v;
    const TemplateOutlineSprites::Key key{.outline = outline.constData(),
                                          .scale = in_.mapping.scale(),
                                          .colour = colour.rgba(),
                                          .strength = strength,
                                          .shadowAlpha = shadowAlpha,
                                          .pixelRatio = pixelRatio,
                                          .points = outline.size(),
                                          .sum = sum};
    const TemplateOutlineSprites::Sprite* sprite = in_.outlineSprites->find(key);
    if (!sprite) {
        const QPainterPath shape = outlinePath(outline);
        if (shape.isEmpty()) return;
        const QRectF box = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
        // Nothing is kept in this case, so such a hold is stroked again in each frame, but a close
        // zoom does not fill memory with huge pictures.
        if (box.width() > largestKept || box.height() > largestKept) {
            templateOverlayPaintHoldShape(painter, shape, colour, strength, shadowAlpha);
            return;
        }
        // The corner is rounded down and the size up, so nothing is cut off. With the box from
        // 80.7 to 120.2 at ratio 2, the corner is 80 and the width ceil(40.2 * 2) = 81 device
        // pixels.
        const QPointF corner(std::floor(box.left()), std::floor(box.top()));
        const QSize pixels(int(std::ceil((box.right() - corner.x()) * pixelRatio)),
                           int(std::ceil((box.bottom() - corner.y()) * pixelRatio)));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(Qt::transparent);
        QPainter onImage(&image);
        onImage.setRenderHint(QPainter::Antialiasing);
        // The shape is in canvas points; this moves the picture's corner to its origin.
        onImage.translate(-corner);
        templateOverlayPaintHoldShape(onImage, shape, colour, strength, shadowAlpha);
        onImage.end();
        // The offset is relative to the hold's centre, so it outlasts a pan. With centre 100.4 and
        // corner 80 it is -20.4; after a pan of 10 the centre is 110.4 and the picture lands at
        // 90.
        sprite = &in_.outlineSprites->keep(key, {.image = std::move(image), .offset = corner - centre});
    }
    // Kept at whole pixels of the zoom it was made at; a pan moves it by whole pixels too.
    const QPointF at = centre + sprite->offset;
    painter.drawImage(QPointF(std::round(at.x()), std::round(at.y())), sprite->image);
}

// The veil is 2.5 px wider than the line, so a line of width 2 gets a 4.5 px veil, 1.25 px showing
// on either side.
void TemplateOverlayPainter::line(QPainter& painter, QPointF from, QPointF to, const QColor& colour, double width) const
{
    const QPointF a = in_.mapping.toScreen(from);
    const QPointF b = in_.mapping.toScreen(to);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(onPhoto::veil, 115), width + 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(a, b);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(a, b);
}

// Takes a path already in canvas points, unlike line(), which maps its own ends. Clearing the
// brush matters: drawPath() would otherwise fill the area with whatever brush was set before.
void TemplateOverlayPainter::areaOutline(QPainter& painter, const QPainterPath& path, const QColor& colour,
                                         double width) const
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(onPhoto::veil, 89), width + 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

// The area across the full photo width between two slanting lines: a and b are the heights of the
// first line at the left and right edge, c and d those of the second. The corners run a, b, d, c;
// in the order a, b, c, d the sides would cross.
QPainterPath TemplateOverlayPainter::band(double a, double b, double c, double d) const
{
    return poly({QPointF(0, a), QPointF(1, b), QPointF(1, d), QPointF(0, c)});
}

QPainterPath TemplateOverlayPainter::poly(const QList<QPointF>& photoPoints) const
{
    QPainterPath path;
    if (photoPoints.isEmpty()) return path;
    path.moveTo(in_.mapping.toScreen(photoPoints.first()));
    for (qsizetype i = 1; i < photoPoints.size(); ++i) path.lineTo(in_.mapping.toScreen(photoPoints[i]));
    path.closeSubpath();
    return path;
}

// Takes flat x, y pairs in photo fractions and ignores a last number without a partner; an empty
// list gives an empty path.
QPainterPath TemplateOverlayPainter::areaPath(const QList<double>& flat) const
{
    QList<QPointF> points;
    points.reserve(flat.size() / 2);
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2) points.append(QPointF(flat[i], flat[i + 1]));
    return poly(points);
}

// Sizes the box from the text, after cutting it to 320 px with an ellipsis. A text 84 px wide
// makes a box of 100; with the anchor at x 200 it starts at 150 when centred, or at 200 with
// alignLeft.
void paintTemplatePill(QPainter& painter, const QString& text, QPointF anchor, const QColor& colour,
                       TemplatePillOptions options)
{
    TextStyle style{.size = options.small ? 10.5 : 12.0, .weight = 700, .letterSpacing = options.small ? 0.2 : 0.0};
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, 320);
    const double textWidth = metrics.horizontalAdvance(shown);
    const double textHeight = metrics.height();
    const QSizeF box(textWidth + 16, textHeight + 8);
    const double left = options.alignLeft ? anchor.x() : anchor.x() - box.width() / 2;
    const QRectF rect(QPointF(left, anchor.y() - box.height() / 2), box);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(rect, 8, 8);
    painter.setFont(font);
    painter.setPen(onPhoto::ink);
    // The insets 8 and 4 are half of the 16 and 8 added to the box above, so change them together.
    // The extra pixel of width leaves room for rounding at the last letter.
    painter.drawText(QRectF(rect.left() + 8, rect.top() + 4, textWidth + 1, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     shown);
    painter.restore();
}

}  // namespace vrex
