/*
 * Draws a theme-styled button and measures it with the same code. The style is computed from the
 * current theme on every call, so a theme change needs just a new layout and a repaint. The label
 * is broken into lines by linesFor for both heightForWidth and paintEvent, which keeps the height
 * a layout reserves in step with the lines drawn. Setters that can change the size call
 * updateGeometry as well as update where the look changes; taps reach the action through the base
 * class, behind the busy check.
 */
#include "core/widgets/ActionButton.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/ButtonSizing.h"
#include "core/widgets/Icons.h"
#include "core/widgets/TextFit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace vrex {

namespace {
constexpr double hoverVeil = 0.08;
constexpr double pressVeil = 0.12;
}  // namespace

ActionButton::ActionButton(QString label, std::function<void()> onTap, StyleOf style, QWidget* parent)
    : ActionButton(std::move(label), std::move(onTap), std::move(style), ActionButtonLook{}, parent)
{
}

ActionButton::ActionButton(QString label, std::function<void()> onTap, StyleOf style, ActionButtonLook look,
                           QWidget* parent)
    : KeyTapDetector(parent), label_(std::move(label)), styleOf_(std::move(style)), look_(look)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAction(std::move(onTap));
    applySizePolicy();
    // Screen readers announce the button by its label, unless the caller names it otherwise.
    setAccessibleName(label_);
    watchTheme(this, [this](const AppTheme&) {
        updateGeometry();
        update();
    });
}

void ActionButton::setAction(std::function<void()> onTap)
{
    if (onTap) {
        setOnTap([this, onTap = std::move(onTap)] {
            // Read at the moment of the tap, so setBusy works without setting the action again;
            // hasOnTap stays true, so a busy button is not dimmed.
            if (!busy_) onTap();
        });
    } else {
        setOnTap({});
    }
    // After setOnTap, because hasOnTap reads what was just set.
    if (look_.disabledOpacity < 1) setEnabled(hasOnTap());
    update();
}

void ActionButton::setIconAfterLabel(bool after)
{
    // Icon and gap take the same room on either side, so a repaint is enough.
    iconAfter_ = after;
    update();
}

void ActionButton::setIcon(QIcon icon, int size)
{
    icon_ = std::move(icon);
    iconSize_ = size;
    updateGeometry();
    update();
}

void ActionButton::setFullWidth(bool fullWidth)
{
    fullWidth_ = fullWidth;
    applySizePolicy();
    updateGeometry();
}

void ActionButton::applySizePolicy()
{
    // Maximum lets a layout shrink the button below its hint but not stretch it.
    QSizePolicy policy(fullWidth_ ? QSizePolicy::Expanding : QSizePolicy::Maximum,
                       wraps() ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(wraps());
    setSizePolicy(policy);
}

void ActionButton::setLabel(const QString& label)
{
    // Before label_ changes: a name equal to the old label follows the new one, a name the caller
    // gave stays.
    if (accessibleName() == label_) setAccessibleName(label);
    label_ = label;
    updateGeometry();
    update();
}

ButtonStyle ActionButton::style() const
{
    return styleOf_(*themeOf(this));
}

double ActionButton::iconRoom() const
{
    // With icon size 18 and gap 8: 26 beside a label, 18 without one.
    return icon_.isNull() ? 0 : iconSize_ + (label_.isEmpty() ? 0 : gap_);
}

QSize ActionButton::sizeHint() const
{
    const ButtonStyle s = style();
    const double text = QFontMetricsF(s.text.font()).horizontalAdvance(label_);
    const double lineHeight = QFontMetricsF(s.text.font()).height();
    const QSize natural =
        buttonNaturalSize(text + iconRoom(), std::max<double>(lineHeight, iconSize_), s.padding, s.minHeight);
    return wraps() ? QSize(natural.width(), heightForWidth(natural.width())) : natural;
}

QSize ActionButton::minimumSizeHint() const
{
    // A label that wraps takes more lines in place of width.
    return QSize(std::min(sizeHint().width(), 64), wraps() ? style().minHeight : sizeHint().height());
}

QStringList ActionButton::linesFor(int width) const
{
    const ButtonStyle s = style();
    const QFont font = s.text.font();
    const QFontMetricsF metrics(font);
    // Can be negative on a very narrow button, hence the floors of 0 and 1 below.
    const double room = width - s.padding.left() - s.padding.right() - iconRoom();
    if (!wraps()) return {metrics.elidedText(label_, Qt::ElideRight, std::max(0.0, room))};
    const double available = std::max(1.0, room);
    QTextLayout layout(label_, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(available);
        // With maxLines 2 the first line is added whole; at the second, lines.size() is 1, and all
        // the label from that line's start is elided into it.
        if (lines.size() == look_.maxLines - 1) {
            // The last allowed line takes the rest, cut with an ellipsis.
            lines.append(metrics.elidedText(label_.mid(line.textStart()).trimmed(), Qt::ElideRight, available));
            break;
        }
        lines.append(label_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int ActionButton::heightForWidth(int width) const
{
    const ButtonStyle s = style();
    const QFontMetricsF metrics(s.text.font());
    // At least one line, so the height holds even if no line comes back.
    const int lines = std::max<int>(1, static_cast<int>(linesFor(width).size()));
    return buttonNaturalSize(0, std::max<double>(lines * metrics.height(), iconSize_), s.padding, s.minHeight).height();
}

void ActionButton::paintEvent(QPaintEvent*)
{
    const ButtonStyle s = style();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!hasOnTap() && look_.disabledOpacity < 1) painter.setOpacity(look_.disabledOpacity);
    // The pen straddles the outline: a border of 2 needs an inset of 1 to stay inside the widget.
    const double inset = s.sideWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // A radius of 30 on a box 40 high becomes 20, giving round ends.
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
    const bool hasIcon = !icon_.isNull();
    const double room = iconRoom();
    // Cut when a line was elided, or when a word longer than the room overflows it.
    noteCut(this, label_,
            lines.join(QLatin1Char(' ')) != label_.simplified() ||
                textWidth > width() - s.padding.left() - s.padding.right() - room + 0.5);
    // The icon and the widest line centred together; each line centred under the widest.
    double x = (width() - textWidth - room) / 2;
    // Width 200, text 80, room 26: x is 47, so a leading icon starts at 47 and the text at 73.
    // With the icon after, the text starts at 47 and the icon at 135.
    if (hasIcon && !iconAfter_) {
        paintIcon(painter, QRectF(x, (height() - iconSize_) / 2.0, iconSize_, iconSize_), icon_, s.foreground);
        x += room;
    }
    painter.setFont(font);
    painter.setPen(s.foreground);
    // Centres the block of lines; drawText takes the baseline, hence the ascent added to top.
    double top = (height() - lines.size() * metrics.height()) / 2;
    for (const QString& line : lines) {
        const double lineX = x + (textWidth - metrics.horizontalAdvance(line)) / 2;
        painter.drawText(QPointF(lineX, top + metrics.ascent()), line);
        top += metrics.height();
    }
    if (hasIcon && iconAfter_) {
        const double iconX = x + textWidth + (label_.isEmpty() ? 0 : gap_);
        paintIcon(painter, QRectF(iconX, (height() - iconSize_) / 2.0, iconSize_, iconSize_), icon_, s.foreground);
    }
}

}  // namespace vrex
