/*
 * Draws a round status dot of fixed size whose fill depends on the online flag and the theme. A
 * changed flag or theme only asks for a repaint; the colours are looked up while painting, so none
 * is stored that could go stale.
 */
#include "core/social/follows/OnlineDot.h"

#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Blur.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

OnlineDot::OnlineDot(bool online, QWidget* parent) : QWidget(parent), online_(online)
{
    namespace m = onlineDotMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    // 12 + 2 * 3 = 18 px a side, since a shadow reaching past the widget's edge would be clipped.
    const int side = static_cast<int>(m::diameter) + 2 * m::shadowRoom;
    setFixedSize(side, side);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void OnlineDot::setOnline(bool online)
{
    // Setting the same state again costs no repaint.
    if (online_ == online) return;
    online_ = online;
    update();
}

QRectF OnlineDot::circle() const
{
    namespace m = onlineDotMetrics;
    return QRectF(m::shadowRoom, m::shadowRoom, m::diameter, m::diameter);
}

QColor OnlineDot::dotColour() const
{
    return online_ ? onlineDotMetrics::onlineColour : colorsOf(this).textMuted;
}

void OnlineDot::paintEvent(QPaintEvent*)
{
    namespace m = onlineDotMetrics;
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addEllipse(circle());
    paintShadow(painter, shape, Shadow{withOpacity(shadowInk, m::shadowOpacity), QPointF(0, m::shadowDrop), m::shadowBlur});
    painter.fillPath(shape, dotColour());
    // The ring lies inside the circle, so the dot stays 12 px across.
    const double half = m::borderWidth / 2;
    painter.setPen(QPen(colours.background, m::borderWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path: 12 - 1.2 = 10.8 px across, plus 0.6 px on either side, is 12
    // again.
    painter.drawEllipse(circle().adjusted(half, half, -half, -half));
}

}  // namespace vrex
