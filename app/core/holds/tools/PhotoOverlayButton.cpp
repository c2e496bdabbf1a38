/*
 * Paints a themed rounded plate with an icon in the middle. The setters and theme changes merely
 * request a repaint; paintEvent looks up the colours afresh, so none are cached.
 */
#include "core/holds/tools/PhotoOverlayButton.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QPainter>

namespace vrex {

PhotoOverlayButton::PhotoOverlayButton(QIcon icon, QWidget* parent) : QWidget(parent), icon_(std::move(icon))
{
    setFixedSize(photoOverlayButtonMetrics::side, photoOverlayButtonMetrics::side);
    // Mouse events pass through to the widget that wraps the plate.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void PhotoOverlayButton::setIcon(QIcon icon)
{
    icon_ = std::move(icon);
    update();
}

void PhotoOverlayButton::setOpacity(double opacity)
{
    if (opacity_ == opacity) return;
    opacity_ = opacity;
    update();
}

void PhotoOverlayButton::paintEvent(QPaintEvent*)
{
    using namespace photoOverlayButtonMetrics;
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter's opacity multiplies the colours' own: at 0.5 a dark fill of 0.90 is drawn at
    // 0.45.
    painter.setOpacity(opacity_);
    const double inset = borderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(withOpacity(colours.border, borderOpacity), borderWidth));
    painter.setBrush(withOpacity(colours.surface, isDarkAt(this) ? darkFill : lightFill));
    painter.drawRoundedRect(box, radius, radius);
    // Dividing by 2.0 keeps the half pixel: (36 - 19) / 2.0 = 8.5.
    const QRectF target((width() - icon) / 2.0, (height() - icon) / 2.0, icon, icon);
    paintIcon(painter, target, icon_, colours.textPrimary);
}

}  // namespace vrex
