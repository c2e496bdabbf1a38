/*
 * Draws a dyno move in one of two styles, scaling photo fractions to canvas pixels first. Marker
 * sizes, clearances and arrow heads are multiples of one unit taken from the canvas, while stroke
 * widths and dash lengths are fixed. The plain style goes through a static method that takes
 * pixels, so it can also be drawn without a DynoPainter object.
 */
#include "features/generator/presentation/DynoPainter.h"

#include "core/theme/SharedColors.h"
#include "core/theme/TextStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

QPointF dynoAt(QPointF fraction, QSizeF size) { return {fraction.x() * size.width(), fraction.y() * size.height()}; }

double dynoLength(QPointF d) { return std::hypot(d.x(), d.y()); }

QPen dynoPen(QColor colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

void DynoPainter::paint(QPainter& painter, QSizeF size) const
{
    // The shorter side sets the scale: on a 1000 by 800 canvas the unit is 24, which makes a ring
    // radius of 1.5 units 36.
    const double unit = 0.03 * std::min(size.width(), size.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (detailed_) {
        paintDetailed(painter, size, unit);
    } else {
        paintHint(painter, dynoAt(dyno_.from, size), dynoAt(dyno_.to, size), unit, label_);
    }
    painter.restore();
}

void DynoPainter::paintDetailed(QPainter& painter, QSizeF size, double unit) const
{
    using namespace dynoLook;
    const QPointF launch = dynoAt(dyno_.from, size);
    const QPointF target = dynoAt(dyno_.to, size);
    const QPen hands = dynoPen(handPink, diagnosticStroke);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(hands);
    painter.drawLine(launch, target);

    const QPointF d = target - launch;
    const double length = dynoLength(d);
    // Points that nearly coincide have no usable direction, and a length of zero would divide by
    // zero below. The rings are still drawn.
    if (length > 1) {
        const QPointF u = d / length;
        // The direction turned by a quarter turn, used to spread the two strokes of the arrow head
        // to either side.
        const QPointF n(-u.y(), u.x());
        // The tip stops 1.2 units before the target, which puts it just inside the 1.5 unit ring
        // drawn around that point.
        const QPointF tip = target - 1.2 * unit * u;
        const QPointF base = tip - 1.3 * unit * u;
        painter.drawLine(tip, base + 0.8 * unit * n);
        painter.drawLine(tip, base - 0.8 * unit * n);
    }

    const double ring = 1.5 * unit;
    painter.drawEllipse(launch, ring, ring);
    painter.drawEllipse(target, ring, ring);
    if (dyno_.match) painter.drawEllipse(dynoAt(*dyno_.match, size), ring, ring);

    painter.setPen(dynoPen(footCyan, diagnosticStroke));
    for (const QPointF& foot : dyno_.footPoints) painter.drawEllipse(dynoAt(foot, size), ring, ring);

    // The faint line needs exactly two feet and joins the first of them to the launch; with one
    // foot or three, just the rings appear.
    if (dyno_.footPoints.size() == 2) {
        painter.setPen(dynoPen(withOpacity(footCyan, footLineOpacity), footLineStroke));
        painter.drawLine(dynoAt(dyno_.footPoints.first(), size), launch);
    }
}

void DynoPainter::paintHint(QPainter& painter, QPointF from, QPointF to, double unit, const QString& label)
{
    using namespace dynoLook;
    const QPointF d = to - from;
    const double distance = dynoLength(d);
    // Returns before the division by the distance and before the painter's state is saved, so
    // nothing has to be restored.
    if (distance < minHintLength) return;
    const QPointF u = d / distance;
    const QPointF n(-u.y(), u.x());
    const QPointF start = from + 1.4 * unit * u;
    // Both ends move inwards, 2.8 units in total. With a unit of 24 and points 100 px apart, 32.8
    // px remain for the dashes.
    const QPointF end = to - 1.4 * unit * u;
    const double length = dynoLength(end - start);

    // One path of dashes and arrow head, stroked twice: the shadow, then the white line.
    QPainterPath path;
    // Markers closer than their clearance overlap the ends: the dashes would run backwards.
    if (QPointF::dotProduct(end - start, u) > 0) {
        // For those 32.8 px the dashes cover 0 to 9, 15 to 24 and 30 to 32.8: the minimum cuts the
        // last one at the end point instead of letting it run past.
        for (double c = 0; c < length; c += dashPeriod) {
            path.moveTo(start + c * u);
            path.lineTo(start + std::min(c + dash, length) * u);
        }
    }
    const QPointF back = end - 1.1 * unit * u;
    path.moveTo(end);
    path.lineTo(back + 0.7 * unit * n);
    path.moveTo(end);
    path.lineTo(back - 0.7 * unit * n);

    // Saves the state here as well as in paint(), because callers may use this static method
    // directly.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.strokePath(path, dynoPen(withOpacity(shadowInk, hintShadowOpacity), hintShadowStroke));
    painter.strokePath(path, dynoPen(withOpacity(onPhoto::ink, hintOpacity), hintStroke));

    const TextStyle style{.size = labelSize, .weight = labelWeight, .letterSpacing = labelSpacing};
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    // The label sits 1.2 units to the side of the arrow's middle. With y growing downwards, an
    // arrow straight up has n pointing right, so its label stands on the right.
    const QPointF centre = start + (end - start) / 2 + 1.2 * unit * n;
    const QRectF box(centre.x() - metrics.horizontalAdvance(label) / 2 - 2, centre.y() - metrics.height() / 2,
                     metrics.horizontalAdvance(label) + 4, metrics.height());
    painter.setFont(font);
    // A soft shadow: the label a little off in each direction, faintly.
    painter.setPen(withOpacity(onPhoto::veil, 0.3));
    for (const QPointF offset : {QPointF(0, 1), QPointF(0.8, 0.6), QPointF(-0.8, 0.6), QPointF(0, -0.5)}) {
        painter.drawText(box.translated(offset), Qt::AlignCenter, label);
    }
    painter.setPen(onPhoto::ink);
    painter.drawText(box, Qt::AlignCenter, label);
    painter.restore();
}

}  // namespace vrex
