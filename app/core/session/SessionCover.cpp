/*
 * Paints a theme-coloured sheet with the centred logo, as strongly as the current opacity says.
 * setOpacity() is the control point: from one clamped number it derives visibility, stacking and
 * whether the mouse passes through, and then paintEvent() reads the same number.
 */
#include "core/session/SessionCover.h"

#include "core/theme/AppLogo.h"

#include <QPainter>

namespace vrex {

SessionCover::SessionCover(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sessionCover"));
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    hide();
}

void SessionCover::setOpacity(double opacity)
{
    // Stored first because takesInput() below reads it: 1.4 becomes 1.0 and blocks the mouse,
    // while 0.3 is visible but lets clicks through.
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    setAttribute(Qt::WA_TransparentForMouseEvents, !takesInput());
    setVisible(opacity_ > 0);
    if (opacity_ > 0) raise();
    update();
}

void SessionCover::setColour(const QColor& colour)
{
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void SessionCover::paintEvent(QPaintEvent*)
{
    if (opacity_ <= 0) return;
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.fillRect(rect(), colour_);
    const QRectF logo(QPointF(width() / 2.0 - appLogo::size / 2.0, height() / 2.0 - appLogo::size / 2.0),
                      QSizeF(appLogo::size, appLogo::size));
    paintAppLogo(painter, logo);
}

}  // namespace vrex
