/*
 * Draws a themed button by hand: a rounded box, an optional icon and a label that wraps and is cut
 * with an ellipsis at maxLines. linesFor() breaks the label for a given width, and both
 * heightForWidth() and paintEvent() rely on it, so the measured height matches the drawn lines.
 * The style is asked for anew at each use, and the tap action held by KeyTapDetector decides
 * between the enabled and the dimmed look.
 */
#include "core/social/friends/FriendSheetButton.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace vrex {

FriendSheetButton::FriendSheetButton(QString label, QIcon icon, StyleOf style, QWidget* parent)
    : KeyTapDetector(parent), label_(std::move(label)), icon_(std::move(icon)), styleOf_(std::move(style))
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a layout does not ask heightForWidth(), and a wrapped label would not get
    // its extra height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(label_);
    watchTheme(this, [this](const AppTheme&) {
        updateGeometry();
        update();
    });
}

void FriendSheetButton::setLabel(const QString& label)
{
    label_ = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void FriendSheetButton::setAction(std::function<void()> action)
{
    setOnTap(std::move(action));
    // Has to follow setOnTap(), because hasOnTap() tells whether there is an action now; an empty
    // function disables the button.
    setEnabled(hasOnTap());
    update();
}

ButtonStyle FriendSheetButton::style() const
{
    return styleOf_(*themeOf(this));
}

QStringList FriendSheetButton::linesFor(int width) const
{
    using namespace friendSheetButtonMetrics;
    const QFont font = style().text.font();
    const QFontMetricsF metrics(font);
    // Kept at 1 or more, so a button narrower than its padding still gives the layout a positive
    // line width.
    const double available = std::max(1.0, width - 2.0 * paddingH - (icon_.isNull() ? 0 : iconSize + iconGap));
    QTextLayout layout(label_, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's length is read, since it decides where the
        // line breaks.
        line.setLineWidth(available);
        if (lines.size() == maxLines - 1) {
            // The last allowed line takes the rest, cut with an ellipsis.
            lines.append(metrics.elidedText(label_.mid(line.textStart()).trimmed(), Qt::ElideRight, available));
            break;
        }
        lines.append(label_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int FriendSheetButton::heightForWidth(int width) const
{
    using namespace friendSheetButtonMetrics;
    const QFontMetricsF metrics(style().text.font());
    const int lines = std::max<int>(1, static_cast<int>(linesFor(width).size()));
    const double content = std::max<double>(lines * metrics.height(), iconSize);
    return std::max(minHeight, static_cast<int>(std::ceil(content + 2 * paddingV)));
}

QSize FriendSheetButton::sizeHint() const
{
    using namespace friendSheetButtonMetrics;
    const QFontMetricsF metrics(style().text.font());
    // Measured on one line: the preferred width is the one at which the label need not wrap.
    const double text = metrics.horizontalAdvance(label_);
    const int width = static_cast<int>(std::ceil(text + 2 * paddingH + (icon_.isNull() ? 0 : iconSize + iconGap)));
    return QSize(width, heightForWidth(width));
}

QSize FriendSheetButton::minimumSizeHint() const
{
    return QSize(friendSheetButtonMetrics::minHeight, friendSheetButtonMetrics::minHeight);
}

void FriendSheetButton::paintEvent(QPaintEvent*)
{
    using namespace friendSheetButtonMetrics;
    const ButtonStyle s = style();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!hasOnTap()) painter.setOpacity(disabledOpacity);
    // The pen is centred on the path, so a border 2 wide needs an inset of 1 to stay inside the
    // widget.
    const double inset = s.sideWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Capped at a half circle: a radius of 40 in a box 48 high becomes 24.
    const double radius = std::min(s.radius, box.height() / 2);
    painter.setPen(s.sideWidth > 0 && s.side.alpha() > 0 ? QPen(s.side, s.sideWidth) : QPen(Qt::NoPen));
    painter.setBrush(s.background);
    painter.drawRoundedRect(box, radius, radius);
    if (hasOnTap() && (isPressed() || isHovered())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(s.foreground, isPressed() ? pressVeil : hoverVeil));
        painter.drawRoundedRect(box, radius, radius);
    }

    const QFont font = s.text.font();
    const QFontMetricsF metrics(font);
    const QStringList lines = linesFor(width());
    double textWidth = 0;
    for (const QString& line : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const double iconRoom = icon_.isNull() ? 0 : iconSize + iconGap;
    // Icon and widest line are centred as one block: at width 200, text 80 and icon room 20, x
    // starts at 50.
    double x = (width() - textWidth - iconRoom) / 2;
    if (!icon_.isNull()) {
        paintIcon(painter, QRectF(x, (height() - iconSize) / 2.0, iconSize, iconSize), icon_, s.foreground);
        x += iconRoom;
    }
    painter.setFont(font);
    painter.setPen(s.foreground);
    const double textHeight = lines.size() * metrics.height();
    double top = (height() - textHeight) / 2;
    for (const QString& line : lines) {
        const double lineX = x + (textWidth - metrics.horizontalAdvance(line)) / 2;
        // drawText() takes the baseline, so the ascent is added to the line's top.
        painter.drawText(QPointF(lineX, top + metrics.ascent()), line);
        top += metrics.height();
    }
}

}  // namespace vrex
