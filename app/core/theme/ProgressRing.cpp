/*
 * Draws a looping arc from one animation value: each tick of `spin_` asks for a repaint,
 * `paintEvent` turns the current value into angles through `arcAt`, and show and hide events start
 * and stop the loop.
 */
#include "core/theme/ProgressRing.h"

#include "core/theme/ThemeScope.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace vrex {

namespace {
constexpr double minSweep = 24;
constexpr double maxSweep = 270;
}  // namespace

ProgressRing::ProgressRing(int diameter, double strokeWidth, std::optional<QColor> colour, QWidget* parent)
    : QWidget(parent), stroke_(strokeWidth), colour_(colour)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    listener_ = spin_.addListener([this] { update(); });
    // A ring with its own colour has nothing to follow; the others look the theme up at each
    // paint, so a repaint is enough.
    if (!colour_) watchTheme(this, [this](const AppTheme&) { update(); });
}

void ProgressRing::setColour(QColor colour)
{
    colour_ = colour;
    update();
}

QColor ProgressRing::colour() const
{
    return colour_ ? *colour_ : themeOf(this)->scheme.primary;
}

ProgressRing::Arc ProgressRing::arcAt(double t)
{
    // One turn per loop, clockwise, while the arc grows to its longest at half way and shrinks back.
    const double grow = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t);
    const double sweep = minSweep + (maxSweep - minSweep) * grow;
    const double start = 90 - 360 * t;
    // Negative, as Qt counts counter-clockwise. At t = 0.25, `grow` is 0.5: start 0, sweep -147.
    return Arc{start, -sweep};
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour(), stroke_);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // The pen is centred on its path, so without this inset half the stroke would be clipped at
    // the edges.
    const double inset = stroke_ / 2;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const Arc arc = arcAt(spin_.value());
    // Qt takes sixteenths of a degree: 24 degrees become 384.
    painter.drawArc(circle, static_cast<int>(std::lround(arc.startDegrees * 16)),
                    static_cast<int>(std::lround(arc.sweepDegrees * 16)));
}

void ProgressRing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!spin_.isAnimating()) spin_.start();
}

void ProgressRing::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    spin_.stop();
}

}  // namespace vrex
