/*
 * Measures and paints an icon followed by a one-line label. Both functions add up the same
 * paddings, icon size and gap, so a change to the arrangement in one has to be made in the other.
 */
#include "core/widgets/badges/IconLabel.h"

#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

QSize iconLabelSize(const IconLabelLook& look, const TextStyle& text, const QString& label)
{
    const QFontMetricsF metrics(text.font());
    // With the default look and a label 40.3 wide: 16 + 12 + 4 + 40.3 = 72.3, rounded up to 73 so
    // the label is not cut.
    const double width = 2 * look.paddingAcross + look.iconSize + look.gap + metrics.horizontalAdvance(label);
    const double height = 2 * look.paddingDown + std::max(look.iconSize, metrics.height());
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void paintIconLabel(QPainter& painter, const QRectF& box, const IconLabelLook& look, const QIcon& icon,
                    const TextStyle& text, const QString& label)
{
    // In a box 21 high starting at 0 the middle is 10.5, so a 12 px icon starts at 4.5.
    const double middle = box.top() + box.height() / 2;
    paintIcon(painter, QRectF(box.left() + look.paddingAcross, middle - look.iconSize / 2, look.iconSize, look.iconSize),
              icon, text.color);
    painter.setFont(text.font());
    painter.setPen(text.color);
    // The text area runs to the box's right edge, padding included.
    const double left = look.paddingAcross + look.iconSize + look.gap;
    painter.drawText(QRectF(box.left() + left, box.top(), box.width() - left, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
}

}  // namespace vrex
