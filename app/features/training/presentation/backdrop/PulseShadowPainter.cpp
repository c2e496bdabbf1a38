#include "features/training/presentation/backdrop/PulseShadowPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex {

namespace {

constexpr double kPulseSigmaReach = 2.5;  // past 2.5 deviations under 1 % is left: not drawn
constexpr int kPulseProfileStops = 12;

double pulseUnit(double value) { return std::clamp(value, 0.0, 1.0); }

}  // namespace

PulseShadow PulseShadowPainter::glow(double intensity, double pulse)
{
    const double ip = pulseUnit(intensity) * pulse;
    return {0.45 * ip + 0.18, 34 * ip + 18, 7 * ip + 1};
}

PulseShadow PulseShadowPainter::rim(double intensity, double pulse)
{
    const double ip = pulseUnit(intensity) * pulse;
    return {0.5 * ip + 0.25, 3, 1.5 * ip + 0.5};
}

double PulseShadowPainter::sigma(double blur) { return blur > 0 ? blur * 0.57735 + 0.5 : 0; }

int PulseShadowPainter::reach(double intensity)
{
    const PulseShadow widest = glow(intensity, 1);
    return static_cast<int>(std::ceil(widest.spread + kPulseSigmaReach * sigma(widest.blur))) + 1;
}

void PulseShadowPainter::paint(QPainter& painter, const QRectF& card, double radius, QColor colour,
                               const PulseShadow& shadow)
{
    const double alpha = pulseUnit(shadow.alpha);
    const QRectF outer = card.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
    if (outer.width() <= 0 || outer.height() <= 0 || alpha <= 0) return;
    const double corner = std::clamp(radius + shadow.spread, 0.0, std::min(outer.width(), outer.height()) / 2);
    const double deviation = sigma(shadow.blur);
    painter.save();
    painter.setPen(Qt::NoPen);
    if (deviation <= 0) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        colour.setAlphaF(static_cast<float>(alpha));
        painter.setBrush(colour);
        painter.drawRoundedRect(outer, corner, corner);
        painter.restore();
        return;
    }
    // The blurred rounded rectangle as gradients: a strip along each side falling off across it, a
    // quarter disc at each corner falling off from the corner's centre, and the core inside. Each
    // is one fill, so a frame costs a handful of fills however wide the glow.
    const double extent = kPulseSigmaReach * deviation;
    // Coverage at a distance from the rounded edge (inside negative): erfc(d / (σ√2)) / 2.
    const auto coverage = [deviation](double d) { return 0.5 * std::erfc(d / (deviation * std::numbers::sqrt2)); };
    const auto at = [&](double d) {
        QColor c = colour;
        c.setAlphaF(static_cast<float>(alpha * coverage(d)));
        return c;
    };
    // Stops from the inner end (distance −corner) at 0 to the outer end (distance +extent) at 1.
    QGradientStops stops;
    for (int i = 0; i <= kPulseProfileStops; ++i) {
        const double t = static_cast<double>(i) / kPulseProfileStops;
        stops.append({t, at(-corner + t * (corner + extent))});
    }
    const double left = outer.left() + corner;
    const double right = outer.right() - corner;
    const double top = outer.top() + corner;
    const double bottom = outer.bottom() - corner;

    // The core, where every side is at least `corner` away.
    if (right > left && bottom > top) painter.fillRect(QRectF(QPointF(left, top), QPointF(right, bottom)), at(-corner));
    const auto strip = [&](const QRectF& area, QPointF inner, QPointF outerEnd) {
        if (area.width() <= 0 || area.height() <= 0) return;
        QLinearGradient gradient(inner, outerEnd);
        gradient.setStops(stops);
        painter.fillRect(area, gradient);
    };
    strip(QRectF(QPointF(left, outer.top() - extent), QPointF(right, top)), QPointF(0, top), QPointF(0, outer.top() - extent));
    strip(QRectF(QPointF(left, bottom), QPointF(right, outer.bottom() + extent)), QPointF(0, bottom),
          QPointF(0, outer.bottom() + extent));
    strip(QRectF(QPointF(outer.left() - extent, top), QPointF(left, bottom)), QPointF(left, 0),
          QPointF(outer.left() - extent, 0));
    strip(QRectF(QPointF(right, top), QPointF(outer.right() + extent, bottom)), QPointF(right, 0),
          QPointF(outer.right() + extent, 0));
    const auto quarter = [&](QPointF centre, QRectF area) {
        QRadialGradient gradient(centre, corner + extent);
        gradient.setStops(stops);
        painter.fillRect(area, gradient);
    };
    const double span = corner + extent;
    quarter(QPointF(left, top), QRectF(left - span, top - span, span, span));
    quarter(QPointF(right, top), QRectF(right, top - span, span, span));
    quarter(QPointF(left, bottom), QRectF(left - span, bottom, span, span));
    quarter(QPointF(right, bottom), QRectF(right, bottom, span, span));
    painter.restore();
}

}  // namespace vrex
