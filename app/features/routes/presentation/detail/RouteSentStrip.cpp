/*
 * Paints a rounded tinted strip with a check and a label centred in it as one group. setState
 * stores the flash flag and the label and asks for a repaint; the colours are looked up while
 * painting, so a theme change needs no more than an update.
 */
#include "features/routes/presentation/detail/RouteSentStrip.h"

#include "core/theme/TextStyle.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

RouteSentStrip::RouteSentStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("routeSentStrip"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(routeSentStripMetrics::height);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void RouteSentStrip::setState(bool flash, QString label)
{
    flash_ = flash;
    text_ = std::move(label);
    setAccessibleName(text_);
    update();
}

QColor RouteSentStrip::contentColour() const
{
    const AppColors colors = colorsOf(this);
    return flash_ ? colors.warning : colors.success;
}

// No width of its own: the expanding policy set in the constructor lets the layout stretch it.
QSize RouteSentStrip::sizeHint() const { return QSize(0, routeSentStripMetrics::height); }

void RouteSentStrip::paintEvent(QPaintEvent*)
{
    namespace m = routeSentStripMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath strip;
    strip.addRoundedRect(QRectF(rect()), m::radius, m::radius);
    painter.fillPath(strip, withOpacity(flash_ ? m::flashTint : m::sentTint, m::tintOpacity));
    const QFont font = TextStyle{.size = m::textSize, .weight = m::textWeight}.font();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text_);
    // Icon, gap and text are centred together. At a width of 300 and a text of 72, the whole is 20
    // + 8 + 72 = 100, so the icon starts at 100 and the text at 128.
    const double whole = m::iconSize + m::gap + textWidth;
    const double left = (width() - whole) / 2.0;
    const QColor colour = contentColour();
    paintGlyph(painter, QRectF(left, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize), Glyph::checkCircle, colour);
    painter.setFont(font);
    painter.setPen(colour);
    // The extra pixel gives the measured, fractional text width some room.
    painter.drawText(QRectF(left + m::iconSize + m::gap, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

}  // namespace vrex
