/*
 * Paints two layers over the whole widget, an opaque vertical gradient and then a translucent
 * glow, with the child laid out edge to edge above them. Colours are read from the theme at each
 * paint, so a theme change needs only a repaint.
 */
#include "core/widgets/VrexBackground.h"

#include "core/theme/LookColours.h"
#include "core/theme/ThemeScope.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace vrex {

namespace {
constexpr double glowRadius = 0.9;  // of the shorter side
}  // namespace

VrexBackground::VrexBackground(QWidget* child, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void VrexBackground::paintEvent(QPaintEvent*)
{
    const auto theme = themeOf(this);
    const BackgroundGlowColours& look = backgroundGlowColours.of(theme->isDark());
    QPainter painter(this);
    QLinearGradient vertical(QPointF(0, 0), QPointF(0, height()));
    vertical.setColorAt(0.0, opaque(theme->colors.frosted));
    vertical.setColorAt(0.2, look.middle);
    vertical.setColorAt(0.55, look.lower);
    vertical.setColorAt(1.0, theme->colors.background);
    painter.fillRect(rect(), vertical);

    // At 400 by 800 the glow is centred on (400, 0) with radius 0.9 × 400 = 360.
    QRadialGradient glow(QPointF(width(), 0), glowRadius * std::min(width(), height()));
    glow.setColorAt(0, look.glow);
    // Fades to the same colour at zero opacity, so the hue does not shift on the way out.
    glow.setColorAt(1, withOpacity(look.glow, 0));
    painter.fillRect(rect(), glow);
}

}  // namespace vrex
