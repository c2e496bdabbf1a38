/*
 * Draws a square icon button whose enabled state is simply whether it has a tap action. setAction
 * hands the action to the base class and runs enabled_ towards 1 or 0; its listener repaints on
 * the ticks, and fillColour and iconColour turn the current value into blended colours. The icon
 * is a callback that paintEvent calls with a centred square and the current colour.
 */
#include "core/holds/tools/PhotoActionButton.h"

#include "core/holds/tools/AddPhotosIcon.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>

#include <cmath>

namespace vrex {

namespace {

// The two looks exactly at rest, blended only while the change runs.
QColor between(const QColor& disabled, const QColor& enabled, double amount)
{
    if (amount <= 0) return disabled;
    if (amount >= 1) return enabled;
    return lerpColor(disabled, enabled, amount);
}

}  // namespace

PhotoActionButton::Icon PhotoActionButton::glyph(Glyph glyph)
{
    // The glyph is captured by value, since the callback outlives this call.
    return [glyph](QPainter& painter, const QRectF& target, const QColor& colour) { paintGlyph(painter, target, glyph, colour); };
}

PhotoActionButton::Icon PhotoActionButton::addPhotos()
{
    return [](QPainter& painter, const QRectF& target, const QColor& colour) {
        const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // The picture is rendered in device pixels, rounded up, and then drawn into a square
        // measured in logical pixels, so it stays sharp on scaled screens.
        const int pixels = static_cast<int>(std::ceil(addPhotosIconMetrics::side * scale));
        // The square takes its centre from the target but its size from the picture's own metrics.
        const QRectF square(target.center() - QPointF(addPhotosIconMetrics::side, addPhotosIconMetrics::side) / 2,
                            QSizeF(addPhotosIconMetrics::side, addPhotosIconMetrics::side));
        painter.drawImage(square, AddPhotosIcon::render(colour, pixels));
    };
}

PhotoActionButton::PhotoActionButton(Icon icon, const QString& tooltip, std::function<void()> onTap, QColor colour,
                                     QWidget* parent)
    : KeyTapDetector(parent), icon_(std::move(icon)), colour_(colour), enabled_(photoActionButtonMetrics::changeDuration)
{
    setRingRadius(photoActionButtonMetrics::radius);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTooltip(tooltip);
    // The value is set before the listener is added and before onTap is moved away, so a new
    // button starts at rest in its look and does not fade into it.
    enabled_.setValue(onTap ? 1 : 0);
    enabledListener_ = enabled_.addListener([this]() { update(); });
    setAction(std::move(onTap));
}

void PhotoActionButton::setAction(std::function<void()> onTap)
{
    // Read before the move, because a moved-from std::function has no dependable state.
    const bool enabled = static_cast<bool>(onTap);
    setOnTap(std::move(onTap));
    if (enabled) enabled_.forward();
    else enabled_.reverse();
    update();
}

void PhotoActionButton::setTooltip(const QString& tooltip)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

QSize PhotoActionButton::sizeHint() const
{
    return {photoActionButtonMetrics::side, photoActionButtonMetrics::side};
}

QColor PhotoActionButton::fillColour() const
{
    namespace m = photoActionButtonMetrics;
    const AppColors& colors = themeOf(this)->colors;
    // At a value of 0.5 the fill is halfway between the border colour at 55 % and the button's
    // colour at 9 %.
    return between(withOpacity(colors.border, m::disabledFillOpacity), withOpacity(colour_, m::enabledFillOpacity),
                   enabled_.value());
}

QColor PhotoActionButton::iconColour() const
{
    return between(themeOf(this)->colors.textMuted, colour_, enabled_.value());
}

void PhotoActionButton::paintEvent(QPaintEvent*)
{
    namespace m = photoActionButtonMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColour());
    painter.drawRoundedRect(QRectF(rect()), m::radius, m::radius);
    if (icon_) {
        // In a 44 px button the 22 px icon starts at (44 - 22) / 2 = 11 px.
        const QRectF square(QPointF(width() - m::iconSide, height() - m::iconSide) / 2, QSizeF(m::iconSide, m::iconSide));
        icon_(painter, square, iconColour());
    }
}

}  // namespace vrex
