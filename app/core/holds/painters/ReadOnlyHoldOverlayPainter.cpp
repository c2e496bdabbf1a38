/*
 * Paints each hold from its blurred surroundings inwards: glow, halo or shadow first, then fill,
 * outline and cross. The two blur helpers wrap paintHoldLayer, which runs their lambdas before it
 * returns, so these may capture arguments by reference. Growth is applied to the geometry before
 * anything is drawn, so all the later steps share one enlarged shape. Focus mode changes which
 * surroundings are drawn and drops the fill.
 */
#include "core/holds/painters/ReadOnlyHoldOverlayPainter.h"

#include "core/holds/painters/HoldDrawing.h"
#include "core/holds/painters/HoldLayer.h"
#include "core/holds/painters/HoldPaths.h"
#include "core/theme/LookColours.h"
#include "core/theme/SharedColors.h"

#include <QPainter>

#include <cmath>

namespace vrex {

namespace readOnlyOverlayMetrics {
constexpr double glowWidth = 3.2;
constexpr double glowOpacity = 0.38;
constexpr double glowSigma = 2.6;
constexpr double feetHaloGrowth = 2;
constexpr double feetHaloOpacity = 0.75;
constexpr double feetHaloFocusStroke = 3;
constexpr double feetHaloFocusSigma = 3;
constexpr double feetHaloSigma = 4;
constexpr double feetHaloStroke = 4;
constexpr double shadowGrowth = 1;
constexpr double shadowDrop = 1;
constexpr double shadowStroke = 3;
constexpr double feetLineFactor = 1.4;
}  // namespace readOnlyOverlayMetrics

namespace {

void readOnlyOverlayBlurredFill(QPainter& painter, const QPainterPath& shape, const QColor& colour, double sigma)
{
    HoldLayerSteps steps;
    steps.draw = [&](QPainter& layer) { layer.fillPath(shape, colour); };
    steps.blurSigma = sigma;
    paintHoldLayer(painter, shape.boundingRect(), steps);
}

// Strokes the shape and blurs the result. With clearInside the shape's interior is then erased
// from the layer, leaving just the part of the blur that lies outside.
void readOnlyOverlayBlurredStroke(QPainter& painter, const QPainterPath& shape, const QColor& colour, double width,
                                  double sigma, bool clearInside = false)
{
    HoldLayerSteps steps;
    steps.draw = [&](QPainter& layer) { layer.strokePath(shape, QPen(colour, width)); };
    steps.blurSigma = sigma;
    if (clearInside) {
        // This has to come after the blur: erased earlier, the inside would be filled again by
        // colour spreading inwards. Clear mode ignores the black and affects the layer alone, not
        // the photo beneath.
        steps.afterBlur = [&](QPainter& layer) {
            layer.setCompositionMode(QPainter::CompositionMode_Clear);
            layer.fillPath(shape, Qt::black);
        };
    }
    // Half of a stroke lies outside its path, so the bounds grow by that much. paintHoldLayer adds
    // the blur's own reach.
    const double half = width / 2;
    paintHoldLayer(painter, shape.boundingRect().adjusted(-half, -half, half, half), steps);
}

QPainterPath readOnlyOverlayCircle(QPointF centre, double radius)
{
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);
    return circle;
}

}  // namespace

void ReadOnlyHoldOverlayPainter::paint(QPainter& painter, QSizeF size) const
{
    namespace m = readOnlyOverlayMetrics;
    const Options& o = options_;
    const QColor white(onPhoto::ink);
    const QColor black(onPhoto::veil);
    const QColor slate = holdMarks::feetOutline;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const RoutePoint& hold : o.points) {
        if (!std::isfinite(hold.x) || !std::isfinite(hold.y)) continue;
        const bool feet = hold.type == HoldType::feet;
        const QColor c = holdTypeColour(hold.type);
        // Growth acts in two places: here on an outline, about the centre of its bounds, and below
        // on the circle's radius. With a size factor of 1, a radius of 9 grown by 1.35 becomes
        // 12.15. Line widths are not grown.
        const std::optional<QPainterPath> path = growPath(holdOutlinePath(hold, size), o.grow);
        const double k = holdLineFactor(hold.size);
        const double r = holdSizeFactor(hold.size) * o.radius * o.grow;
        const double w = k * o.strokeWidth;
        const double b = k * o.shadowBlur;
        const QPointF centre = holdCentre(hold, size);
        const QPainterPath shape = path ? *path : readOnlyOverlayCircle(centre, r);
        // No fill in focus mode: the undimmed photo shows the hold itself.
        const double fillOpacity = o.focus ? 0.0 : o.fillOpacity;
        const QPen outline(feet ? slate : c, feet ? m::feetLineFactor * w : w);

        // The glow scales with the outline: at w = 2 it is a stroke 6.4 wide blurred with sigma
        // 5.2. Feet are left out because their white halo takes its place.
        if (o.focus && !feet) {
            readOnlyOverlayBlurredStroke(painter, shape, withOpacity(c, m::glowOpacity), m::glowWidth * w,
                                         m::glowSigma * w, true);
        }
        if (!path) {
            if (feet) {
                const QPainterPath halo = readOnlyOverlayCircle(centre, r + m::feetHaloGrowth);
                // In focus mode the halo is a ring, since a white disc would cover the hold that
                // the missing fill is meant to reveal. Otherwise the disc lies under the coloured
                // fill and lightens it.
                if (o.focus) {
                    readOnlyOverlayBlurredStroke(painter, halo, withOpacity(white, m::feetHaloOpacity),
                                                 m::feetHaloFocusStroke, m::feetHaloFocusSigma);
                } else {
                    readOnlyOverlayBlurredFill(painter, halo, withOpacity(white, m::feetHaloOpacity), m::feetHaloSigma);
                }
            } else if (!o.focus) {
                const QPainterPath shadow =
                    readOnlyOverlayCircle(centre + QPointF(0, m::shadowDrop), r + m::shadowGrowth);
                readOnlyOverlayBlurredFill(painter, shadow, withOpacity(black, o.shadowOpacity), b);
            }
        } else if (feet) {
            readOnlyOverlayBlurredStroke(painter, *path, withOpacity(white, m::feetHaloOpacity), m::feetHaloStroke,
                                         m::feetHaloSigma);
        } else {
            // This branch does not look at the focus flag, so outlined holds other than feet have
            // their shadow in both modes.
            readOnlyOverlayBlurredStroke(painter, path->translated(0, m::shadowDrop), withOpacity(black, o.shadowOpacity),
                                         m::shadowStroke, b);
        }
        // The fill goes over the halo or shadow, and the outline over the fill, so the edge stays
        // crisp above the blurs.
        if (fillOpacity > 0) painter.fillPath(shape, withOpacity(c, fillOpacity));
        painter.strokePath(shape, outline);
        // The grown path and radius are passed on, so the cross is cut to the enlarged shape. It
        // uses the plain width w.
        if (hold.type == HoldType::forbidden) paintForbiddenCross(painter, centre, c, path, r, w);
    }
    painter.restore();
}

bool ReadOnlyHoldOverlayPainter::shouldRepaint(const ReadOnlyHoldOverlayPainter& old) const
{
    // Every option is compared, and the points by shared storage: a rebuilt list with the same
    // holds still repaints.
    const Options& a = options_;
    const Options& b = old.options_;
    return !a.points.isSharedWith(b.points) || a.grow != b.grow || a.focus != b.focus || a.radius != b.radius ||
           a.strokeWidth != b.strokeWidth || a.shadowBlur != b.shadowBlur || a.shadowOpacity != b.shadowOpacity ||
           a.fillOpacity != b.fillOpacity;
}

}  // namespace vrex
