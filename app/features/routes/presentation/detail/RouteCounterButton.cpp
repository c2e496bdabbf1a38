/*
 * Paints a square glyph button whose look follows one animated value running from disabled to
 * enabled. Setting or clearing the tap action drives that value, and its changes, like those of
 * the theme, only ask for a repaint; paintEvent works out the colours.
 */
#include "features/routes/presentation/detail/RouteCounterButton.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

RouteCounterButton::RouteCounterButton(Glyph glyph, QWidget* parent) : KeyTapDetector(parent), glyph_(glyph)
{
    namespace m = routeCounterButtonMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(m::side, m::side);
    setRingRadius(m::radius);
    enabledListener_ = enabled_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void RouteCounterButton::setAction(std::function<void()> action)
{
    // Read before and after setOnTap, so swapping one action for another starts no animation; only
    // gaining or losing an action does.
    const bool was = hasOnTap();
    setOnTap(std::move(action));
    const bool now = hasOnTap();
    if (was == now) return;
    if (now) {
        enabled_.forward();
    } else {
        enabled_.reverse();
    }
}

QSize RouteCounterButton::sizeHint() const { return QSize(routeCounterButtonMetrics::side, routeCounterButtonMetrics::side); }

void RouteCounterButton::paintEvent(QPaintEvent*)
{
    namespace m = routeCounterButtonMetrics;
    const AppColors colors = colorsOf(this);
    const double on = enabled_.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), m::radius, m::radius);
    // Halfway through the change this is 0.05 + 0.07 * 0.5 = 0.085; a press adds 0.12, so a fully
    // enabled button goes to 0.24.
    double fill = m::disabledFill + (m::enabledFill - m::disabledFill) * on;
    if (hasOnTap() && isPressed()) fill += m::enabledFill;
    painter.fillPath(box, withOpacity(brand::blue, fill));
    const QColor icon = lerpColor(withOpacity(colors.textMuted, m::disabledIcon), colors.accent, on);
    const double inset = (m::side - m::iconSize) / 2.0;
    paintGlyph(painter, QRectF(inset, inset, m::iconSize, m::iconSize), glyph_, icon);
}

}  // namespace vrex
