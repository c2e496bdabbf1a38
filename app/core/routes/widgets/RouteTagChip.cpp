/*
 * Sizes and paints a filter chip on top of the on/off control, which holds the value. sizeHint and
 * paintEvent must agree on the same paddings, icon sizes and gap, because the size policy is fixed
 * and the label gets just what the hint reserved. Whatever alters the width, such as the value,
 * the label or the theme, therefore calls updateGeometry as well as update.
 */
#include "core/routes/widgets/RouteTagChip.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

RouteTagChip::RouteTagChip(QString tag, QString label, bool selected, std::function<void(bool)> onChanged, QWidget* parent)
    : OnOffControl(selected, parent), tag_(std::move(tag)), label_(std::move(label))
{
    setObjectName(QStringLiteral("tag:") + tag_);
    setRingRadius(themeOf(this)->chip.radius);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnChanged(std::move(onChanged));
    watchTheme(this, [this](const AppTheme&) {
        updateGeometry();
        update();
    });
}

RouteTagChip* RouteTagChip::lockedGenerator(QString label, QString lockedLabel, QWidget* parent)
{
    // The value passed is true, but painting and sizing test locked_ as well, so a locked chip
    // shows neither the check mark nor the accent.
    auto* chip = new RouteTagChip(QString(), std::move(label), true, nullptr, parent);
    chip->setObjectName(QStringLiteral("generatorTag"));
    chip->locked_ = true;
    chip->accessibleLabel_ = std::move(lockedLabel);
    chip->setToolTip(chip->accessibleLabel_);
    return chip;
}

void RouteTagChip::setLabel(QString label, QString accessibleLabel)
{
    label_ = std::move(label);
    // An empty accessible label keeps the old one, and an unlocked chip ignores the argument since
    // its label is its accessible name.
    if (locked_ && !accessibleLabel.isEmpty()) {
        accessibleLabel_ = std::move(accessibleLabel);
        setToolTip(accessibleLabel_);
    }
    updateGeometry();
    update();
}

QString RouteTagChip::accessibleLabel() const
{
    return locked_ ? accessibleLabel_ : label_;
}

void RouteTagChip::showValue(bool)
{
    // The check mark comes and goes in front of the label, so the chip's width changes.
    updateGeometry();
    update();
}

QSize RouteTagChip::sizeHint() const
{
    namespace m = routeTagChipMetrics;
    const ChipStyle& chip = themeOf(this)->chip;
    const QFontMetricsF metrics(chip.label.font());
    // A label 50.2 px wide between paddings of 12 px gives 74.2; selected adds 18 + 6 to make
    // 98.2, and rounding up returns 99. The locked icon adds 16 + 6 instead.
    double width = chip.padding.left() + metrics.horizontalAdvance(label_) + chip.padding.right();
    if (locked_) width += m::lockedIconSize + m::iconGap;
    else if (value()) width += m::iconSize + m::iconGap;
    // The check mark's height is reserved even when no icon shows, so toggling changes the width
    // alone.
    const double content = std::max<double>(metrics.height(), m::iconSize);
    return {int(std::ceil(width)), int(std::ceil(chip.padding.top() + content + chip.padding.bottom()))};
}

void RouteTagChip::paintEvent(QPaintEvent*)
{
    namespace m = routeTagChipMetrics;
    const AppTheme& theme = *themeOf(this);
    const ChipStyle& chip = theme.chip;
    const bool selected = value() && !locked_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (locked_) painter.setOpacity(m::lockedOpacity);

    const QColor fill = selected ? chip.selectedBackground : chip.background;
    const QColor border = selected ? withOpacity(theme.colors.accent, m::selectedBorderOpacity) : chip.side;
    // Half a pixel inward on each side keeps the 1 px outline, which is centred on the path,
    // inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, chip.radius, chip.radius);
    if (!locked_ && (isHovered() || isPressed())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme.colors.accent, m::hoverInkOpacity));
        painter.drawRoundedRect(frame, chip.radius, chip.radius);
    }

    double x = chip.padding.left();
    const QColor content = locked_ ? theme.colors.textMuted : selected ? theme.colors.accent : chip.label.color;
    if (locked_) {
        const QRectF icon(x, (height() - m::lockedIconSize) / 2.0, m::lockedIconSize, m::lockedIconSize);
        paintGlyph(painter, icon, Glyph::autoAwesome, theme.colors.textMuted);
        x += m::lockedIconSize + m::iconGap;
    } else if (selected) {
        const QRectF icon(x, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize);
        paintGlyph(painter, icon, Glyph::check, theme.colors.accent);
        x += m::iconSize + m::iconGap;
    }
    painter.setFont(chip.label.font());
    painter.setPen(content);
    // x already lies past any icon, so the label takes the rest up to the right padding, plus one
    // pixel of slack.
    const QRectF text(x, 0, width() - x - chip.padding.right() + 1, height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label_);
}

}  // namespace vrex
