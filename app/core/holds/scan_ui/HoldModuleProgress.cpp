/*
 * Draws the download's progress as a bar or a ring, both following one rule: a value gives a fixed
 * picture, no value a moving one. The bar paints both kinds itself and runs its sweep only while
 * it is needed. The ring paints just the arc and leaves the spinning to a child widget, which it
 * hides as soon as there is a value.
 */
#include "core/holds/scan_ui/HoldModuleProgress.h"

#include "core/theme/AppColors.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vrex {

// Caps the progress at 1, so 1.2 gives 1.0; 0, a negative number and NaN all fail the test and
// give no value.
std::optional<double> holdModuleBarValue(double progress)
{
    if (progress > 0) return std::min(progress, 1.0);
    return std::nullopt;
}

HoldModuleProgressBar::HoldModuleProgressBar(int height, QWidget* parent) : QWidget(parent)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The handle is a member declared after sweep_, so it is destroyed before the animation it
    // listens to.
    ticking_ = sweep_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
    setAccessibleName(QStringLiteral("progress"));
}

void HoldModuleProgressBar::setValue(std::optional<double> value)
{
    if (value_ == value) return;
    value_ = value;
    follow();
    update();
}

// Runs the sweep only for a visible bar without a value, so that a hidden or determinate bar
// causes no repaints.
void HoldModuleProgressBar::follow()
{
    if (!value_ && isVisible()) sweep_.start();
    else sweep_.stop();
}

void HoldModuleProgressBar::showEvent(QShowEvent*)
{
    // A value set or cleared while the bar was hidden takes effect here; Qt already reports the
    // widget as visible when this event arrives.
    follow();
}

void HoldModuleProgressBar::hideEvent(QHideEvent*)
{
    sweep_.stop();
}

void HoldModuleProgressBar::paintEvent(QPaintEvent*)
{
    namespace m = holdModuleProgressMetrics;
    const AppColors& colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(rect());
    // At a height of 10 the radius is 5 rather than 8, which makes the ends half circles.
    const double radius = std::min(m::cornerRadius, track.height() / 2);
    painter.setBrush(withOpacity(colours.accent, m::trackOpacity));
    painter.drawRoundedRect(track, radius, radius);
    painter.setBrush(colours.accent);
    if (value_) {
        if (*value_ <= 0) return;
        // The fill is at least as wide as it is high, so its round ends keep their shape: on a
        // track of 200 by 10, a value of 0.02 would be 4 wide and is drawn 10 wide.
        painter.drawRoundedRect(QRectF(0, 0, std::max(track.height(), track.width() * *value_), track.height()), radius, radius);
        return;
    }
    // The segment enters from the left and leaves on the right, clipped to the track.
    const double length = track.width() * m::segment;
    // On a track 200 wide the segment is 70 long; its left edge is at -70 for a sweep value of 0,
    // at 65 for 0.5 and at 200 for 1.
    const double left = -length + (track.width() + length) * sweep_.value();
    QPainterPath clip;
    clip.addRoundedRect(track, radius, radius);
    painter.setClipPath(clip);
    painter.drawRoundedRect(QRectF(left, 0, length, track.height()), radius, radius);
}

HoldModuleProgressRing::HoldModuleProgressRing(int diameter, double stroke, QWidget* parent)
    : QWidget(parent), stroke_(stroke), spinner_(new ProgressRing(diameter, stroke, std::nullopt, this))
{
    setFixedSize(diameter, diameter);
    watchTheme(this, [this](const AppTheme& theme) {
        spinner_->setColour(theme.colors.accent);
        update();
    });
}

void HoldModuleProgressRing::setValue(std::optional<double> value)
{
    if (value_ == value) return;
    value_ = value;
    // The child covers the same area and is painted over this widget, so it has to go before the
    // arc can be seen.
    spinner_->setVisible(!value_);
    update();
}

void HoldModuleProgressRing::paintEvent(QPaintEvent*)
{
    if (!value_) return;
    const AppColors& colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke lies half on either side of its path, so the circle is moved in by half a stroke to
    // stay inside the widget.
    const QRectF circle = QRectF(rect()).adjusted(stroke_ / 2, stroke_ / 2, -stroke_ / 2, -stroke_ / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(colours.accent, holdModuleProgressMetrics::trackOpacity), stroke_));
    painter.drawEllipse(circle);
    QPen arc(colours.accent, stroke_);
    arc.setCapStyle(Qt::RoundCap);
    // A value of 0.25 gives a span of -1440, a quarter turn; values outside 0 to 1 are clamped.
    painter.setPen(arc);
    // Clockwise from twelve o'clock (Qt counts sixteenths of a degree, counter-clockwise).
    painter.drawArc(circle, 90 * 16, -int(std::clamp(*value_, 0.0, 1.0) * 360 * 16));
}

}  // namespace vrex
