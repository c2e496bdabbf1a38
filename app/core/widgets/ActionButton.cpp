#include "core/widgets/ActionButton.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/ButtonSizing.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace {
constexpr double hoverVeil = 0.08;
constexpr double pressVeil = 0.12;
}  // namespace

ActionButton::ActionButton(QString label, std::function<void()> onTap, StyleOf style, QWidget* parent)
    : KeyTapDetector(parent), label_(std::move(label)), styleOf_(std::move(style))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAction(std::move(onTap));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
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
            if (!busy_) onTap();
        });
    } else {
        setOnTap({});
    }
    update();
}

void ActionButton::setIconAfterLabel(bool after)
{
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
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    updateGeometry();
}

void ActionButton::setLabel(const QString& label)
{
    if (accessibleName() == label_) setAccessibleName(label);
    label_ = label;
    updateGeometry();
    update();
}

ButtonStyle ActionButton::style() const
{
    return styleOf_(*themeOf(this));
}

QSize ActionButton::sizeHint() const
{
    const ButtonStyle s = style();
    const double text = QFontMetricsF(s.text.font()).horizontalAdvance(label_);
    const double content = text + (icon_.isNull() ? 0 : iconSize_ + (label_.isEmpty() ? 0 : gap_));
    const double lineHeight = QFontMetricsF(s.text.font()).height();
    return buttonNaturalSize(content, std::max<double>(lineHeight, iconSize_), s.padding, s.minHeight);
}

QSize ActionButton::minimumSizeHint() const
{
    return QSize(std::min(sizeHint().width(), 64), sizeHint().height());
}

void ActionButton::paintEvent(QPaintEvent*)
{
    const ButtonStyle s = style();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = s.sideWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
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
    const double available = width() - s.padding.left() - s.padding.right();
    const bool hasIcon = !icon_.isNull();
    const double iconRoom = hasIcon ? iconSize_ + (label_.isEmpty() ? 0 : gap_) : 0;
    const QString text = metrics.elidedText(label_, Qt::ElideRight, std::max(0.0, available - iconRoom));
    const double content = metrics.horizontalAdvance(text) + iconRoom;
    double x = (width() - content) / 2;
    if (hasIcon && !iconAfter_) {
        paintIcon(painter, QRectF(x, (height() - iconSize_) / 2.0, iconSize_, iconSize_), icon_, s.foreground);
        x += iconRoom;
    }
    painter.setFont(font);
    painter.setPen(s.foreground);
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(x, baseline), text);
    if (hasIcon && iconAfter_) {
        const double iconX = x + metrics.horizontalAdvance(text) + (label_.isEmpty() ? 0 : gap_);
        paintIcon(painter, QRectF(iconX, (height() - iconSize_) / 2.0, iconSize_, iconSize_), icon_, s.foreground);
    }
}

}  // namespace vrex
