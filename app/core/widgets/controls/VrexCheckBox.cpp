/*
 * Lays out a check box as a row of an empty slot and a wrapping label, and paints the box itself
 * over the slot. The layout settles where slot and label go, boxRect turns that into the box's
 * place, and paintEvent draws ink, box and check around it. The on/off value and the pointer state
 * come from the base classes, and the colours are read from the theme at each paint.
 */
#include "core/widgets/controls/VrexCheckBox.h"

#include "core/theme/ThemeScope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

namespace {

StyledText::StyleOf defaultCheckBoxLabel(bool compact)
{
    if (compact) {
        return [](const AppTheme& t) {
            return TextStyle{.size = 13, .weight = 500, .lineHeight = 1.35, .color = t.colors.textSecondary};
        };
    }
    return [](const AppTheme& t) {
        return TextStyle{.size = 15, .weight = 500, .lineHeight = 1.4, .color = t.colors.textPrimary};
    };
}

}  // namespace

VrexCheckBox::VrexCheckBox(QString label, bool value, std::function<void(bool)> onChanged, Options options,
                           QWidget* parent)
    : OnOffControl(value, parent), options_(std::move(options))
{
    namespace m = checkBoxMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    setRingRadius(m::ringRadius);
    const bool compact = options_.compact;
    auto* row = new QHBoxLayout(this);
    const int vertical = compact ? m::compactVerticalPadding : m::verticalPadding;
    // Room on the left for the ink around the box.
    const int inset = compact ? 2 : 4;
    row->setContentsMargins(inset, vertical, inset, vertical);
    row->setSpacing(compact ? m::compactGap : m::gap);
    // An empty slot where the box is painted; placed beside the label's first line.
    boxSlot_ = new QWidget(this);
    // Slot and label let the pointer through, so a press anywhere in the row reaches the control
    // itself.
    boxSlot_->setAttribute(Qt::WA_TransparentForMouseEvents);
    boxSlot_->setFixedWidth(m::box);
    row->addWidget(boxSlot_);
    // A style given in the options wins over the default, also in compact form.
    label_ = new StyledText(std::move(label), options_.labelStyle ? options_.labelStyle : defaultCheckBoxLabel(compact),
                            this);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label_, 1);
    setMinimumHeight(compact ? m::compactMinHeight : m::minHeight);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The label can wrap, so the row's height depends on its width and the layout has to ask for
    // it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setOnChanged(std::move(onChanged));
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QString VrexCheckBox::accessibleLabel() const
{
    const QString own = accessibleName();
    return own.isEmpty() ? label() : own;
}

void VrexCheckBox::setLabel(const QString& label)
{
    label_->setText(label);
    update();
}

QRectF VrexCheckBox::boxRect() const
{
    namespace m = checkBoxMetrics;
    // Beside the first line of the label: centred on it, or on the row when it is one line only.
    const double lineHeight = label_->style().lineSpacing();
    const QRect slot = boxSlot_->geometry();
    const QRect text = label_->geometry();
    double top;
    // One and a half lines tells one line from more: with a spacing of 21 the limit is 31.5, so a
    // label 21 high is centred on the row and one of 42 goes by its first line.
    if (text.height() <= lineHeight * 1.5) {
        top = (height() - m::box) / 2.0;
    } else {
        // A label starting at 8 with a spacing of 21 puts a box of 18 at 9.5, which is rounded to
        // 10 below.
        top = text.top() + (lineHeight - m::box) / 2.0;
    }
    // Whole pixels keep the box's edges crisp, and the lower bound keeps it from starting above
    // the widget.
    return QRectF(slot.left(), std::round(std::max(0.0, top)), m::box, m::box);
}

QColor VrexCheckBox::checkedColour() const
{
    return themeOf(this)->scheme.primary;
}

QColor VrexCheckBox::uncheckedColour() const
{
    return colorsOf(this).textSecondary;
}

void VrexCheckBox::resizeEvent(QResizeEvent* event)
{
    KeyTapDetector::resizeEvent(event);
    // The box follows the label's first line.
    update();
}

void VrexCheckBox::paintEvent(QPaintEvent*)
{
    namespace m = checkBoxMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The label is a child that paints itself, so this opacity reaches only what is drawn here.
    if (!isInteractive()) painter.setOpacity(m::disabledOpacity);
    const QRectF box = boxRect();
    const QColor on = checkedColour();
    // The ink goes first so that the box lies on top of it; a press takes its stronger state over
    // hovering.
    if (isInteractive() && (isHovered() || isPressed())) {
        const double radius = options_.compact ? m::compactInkRadius : m::inkRadius;
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(value() ? on : uncheckedColour(), isPressed() ? m::pressedInk : m::hoverInk));
        painter.drawEllipse(box.center(), radius, radius);
    }
    if (value()) {
        QPainterPath fill;
        fill.addRoundedRect(box, m::boxRadius, m::boxRadius);
        painter.fillPath(fill, on);
        // The check, as the platform draws it: a short stroke down, a long one up.
        QPainterPath check;
        // Shares of the box, so the check scales with it: in a box of 18 the stroke turns at about
        // 7.6 across and 13 down.
        check.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        check.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        check.lineTo(box.left() + box.width() * 0.79, box.top() + box.height() * 0.3);
        QPen pen(themeOf(this)->scheme.onPrimary, m::checkWidth);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(check);
    } else {
        // A pen is centred on its path, so moving in by half its width keeps the border's outer
        // edge on the box, level with the filled state.
        const double half = m::borderWidth / 2;
        painter.setPen(QPen(uncheckedColour(), m::borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), m::boxRadius, m::boxRadius);
    }
}

}  // namespace vrex
