/*
 * Sizes and paints a small fixed chip around one line of text, with the same text style used for
 * measuring and for drawing so that the two agree.
 */
#include "features/profile/presentation/charts/TagCountChip.h"

#include "core/theme/ThemeScope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace {

TextStyle tagCountChipText(const QWidget* widget)
{
    namespace m = tagCountChipMetrics;
    return TextStyle{.size = m::textSize, .weight = m::textWeight, .color = colorsOf(widget).textPrimary};
}

}  // namespace

TagCountChip::TagCountChip(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
{
    setObjectName(QStringLiteral("tagCountChip"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QSize TagCountChip::sizeHint() const
{
    namespace m = tagCountChipMetrics;
    const QFontMetricsF metrics(tagCountChipText(this).font());
    // Rounded up to whole pixels so the text is not cut: an advance of 40.2 and a height of 14.5
    // give 41 + 2 * 10 = 61 by 15 + 2 * 5 = 25.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 2 * m::paddingX,
                 static_cast<int>(std::ceil(metrics.height())) + 2 * m::paddingY);
}

void TagCountChip::paintEvent(QPaintEvent*)
{
    namespace m = tagCountChipMetrics;
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the box is moved in by half the border: at width 1, a 61
    // wide chip gets a box from 0.5 to 60.5 and the stroke stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(m::borderWidth / 2, m::borderWidth / 2, -m::borderWidth / 2, -m::borderWidth / 2);
    painter.setPen(QPen(colours.border, m::borderWidth));
    painter.setBrush(colours.surface);
    painter.drawRoundedRect(box, m::radius, m::radius);
    const TextStyle style = tagCountChipText(this);
    painter.setFont(style.font());
    painter.setPen(style.color);
    painter.drawText(QRectF(rect()), Qt::AlignCenter, text_);
}

}  // namespace vrex
