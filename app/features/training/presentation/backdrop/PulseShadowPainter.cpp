#include "features/training/presentation/backdrop/PulseShadowPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex {

namespace {

constexpr double kPulseSigmaReach = 3;   // the falloff drawn out to three deviations
constexpr double kPulseMinBand = 1.5;    // band width in pixels, at least
constexpr int kPulseMaxBands = 40;

double pulseUnit(double value) { return std::clamp(value, 0.0, 1.0); }

void pulseRoundedRect(QPainterPath& path, const QRectF& rect, double radius)
{
    path.clear();
    path.addRoundedRect(rect, std::max(0.0, radius), std::max(0.0, radius));
}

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
    const double deviation = sigma(shadow.blur);
    const double alpha = pulseUnit(shadow.alpha);
    QPainterPath path;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (deviation <= 0) {
        colour.setAlphaF(static_cast<float>(alpha));
        pulseRoundedRect(path, card.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread),
                         radius + shadow.spread);
        painter.fillPath(path, colour);
        painter.restore();
        return;
    }
    // Distances from the spread edge, inside negative; the blurred edge's coverage there is
    // erfc(d / (σ√2)) / 2.
    const double from = -kPulseSigmaReach * deviation;
    const double to = kPulseSigmaReach * deviation;
    const double band = std::max(kPulseMinBand, (to - from) / kPulseMaxBands);
    const auto coverage = [deviation](double d) { return 0.5 * std::erfc(d / (deviation * std::numbers::sqrt2)); };
    const auto grown = [&](double d) {
        const double by = shadow.spread + d;
        return card.adjusted(-by, -by, by, by);
    };

    // The core, where the coverage is full: hidden under an opaque card, seen through a clear one.
    const QRectF core = grown(from);
    if (core.width() > 0 && core.height() > 0) {
        colour.setAlphaF(static_cast<float>(alpha * coverage(from)));
        pulseRoundedRect(path, core, radius + shadow.spread + from);
        painter.fillPath(path, colour);
    }
    QPen pen(Qt::SolidLine);
    pen.setWidthF(band);
    painter.setBrush(Qt::NoBrush);
    for (double d = from; d < to; d += band) {
        const double middle = d + band / 2;
        const QRectF ring = grown(middle);
        if (ring.width() <= 0 || ring.height() <= 0) continue;
        colour.setAlphaF(static_cast<float>(alpha * coverage(middle)));
        pen.setColor(colour);
        painter.setPen(pen);
        const double r = std::max(0.0, radius + shadow.spread + middle);
        painter.drawRoundedRect(ring, r, r);
    }
    painter.restore();
}

}  // namespace vrex
