/*
 * Draws a short text on a rounded box, with the letters and the paler fill sharing one tint. The
 * tint comes from a function of the theme that runs at each paint, so a theme change needs only a
 * repaint. The width is measured from the text, so a new text needs a new layout too.
 */
#include "core/routes/widgets/cards/RouteGradeBadge.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace badgeSize = routeGradeBadgeMetrics;

RouteGradeBadge::RouteGradeBadge(QString text, ColourOf colour, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), colourOf_(std::move(colour))
{
    setObjectName(QStringLiteral("routeGradeBadge"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void RouteGradeBadge::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    // The size hint depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void RouteGradeBadge::setColourOf(ColourOf colour)
{
    colourOf_ = std::move(colour);
    // The colour has no effect on the size, so a repaint is enough.
    update();
}

QColor RouteGradeBadge::colour() const
{
    const auto theme = themeOf(this);
    return colourOf_ ? colourOf_(*theme) : theme->colors.accent;
}

QFont RouteGradeBadge::textFont() const
{
    // Measuring and painting share this font; if they differed, the text could outgrow its box.
    return TextStyle{.size = badgeSize::textSize, .weight = badgeSize::textWeight}.font();
}

QSize RouteGradeBadge::sizeHint() const
{
    const double text = QFontMetricsF(textFont()).horizontalAdvance(text_);
    // Rounded up so that no part of a pixel is lost: an advance of 20.3 counts as 21 before the
    // padding on both sides.
    const int width = static_cast<int>(std::ceil(text)) + 2 * badgeSize::paddingH;
    return QSize(std::max(badgeSize::minWidth, width), badgeSize::height);
}

void RouteGradeBadge::paintEvent(QPaintEvent*)
{
    const QColor tint = colour();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(tint, badgeSize::fillOpacity));
    painter.drawRoundedRect(QRectF(rect()), badgeSize::radius, badgeSize::radius);
    painter.setFont(textFont());
    painter.setPen(tint);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace vrex
