/*
 * Draws a choice button from an animation value that runs from 0 (not selected) to 1 (selected).
 * setSelected moves that value, the listener set up in the constructor asks for a repaint as it
 * changes, and paintEvent blends the fill, the edge colour and the edge width from it. The
 * selected flag itself switches at once, so the label's weight changes without fading.
 */
#include "core/ascents/widgets/SendOpinionButton.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>

namespace vrex {

SendOpinionButton::SendOpinionButton(QString value, std::function<void(const QString&)> onChoose, QWidget* parent)
    : AccessibleTapTarget(QAccessible::Button, parent), value_(std::move(value))
{
    // Reads the member, since the parameter was moved from in the initializer list.
    setObjectName(QStringLiteral("opinion-") + value_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sendOpinionMetrics::height);
    setRingRadius(sendOpinionMetrics::radius);
    // A tap only reports the value. The button stays as it is until its owner calls setSelected.
    setOnTap([this, onChoose = std::move(onChoose)] {
        if (onChoose) onChoose(value_);
    });
    selectionListener_ = selection_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void SendOpinionButton::setLabel(const QString& label)
{
    label_ = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void SendOpinionButton::setSelected(bool selected)
{
    if (selected_ == selected) return;
    selected_ = selected;
    if (!isVisible()) {
        // The sheet opens with its choice already drawn.
        selection_.setValue(selected ? 1 : 0);
    } else if (selected) {
        selection_.forward();
    } else {
        selection_.reverse();
    }
    update();
}

QSize SendOpinionButton::sizeHint() const
{
    namespace m = sendOpinionMetrics;
    // Measured in the selected weight, whatever the state, so that choosing a button leaves its
    // size hint unchanged.
    const QFontMetrics metrics(TextStyle{.size = m::textSize, .weight = m::selectedWeight}.font());
    return {metrics.horizontalAdvance(label_) + 2 * m::hintPadding, m::height};
}

QSize SendOpinionButton::minimumSizeHint() const
{
    return {sendOpinionMetrics::minimumWidth, sendOpinionMetrics::height};
}

void SendOpinionButton::paintEvent(QPaintEvent*)
{
    namespace m = sendOpinionMetrics;
    const auto theme = themeOf(this);
    const double t = selection_.value();
    const QColor divider = theme->divider.color;
    const QColor fill = lerpColor(withOpacity(divider, m::fillOpacity), withOpacity(brand::blue, m::selectedFillOpacity), t);
    const QColor edge = lerpColor(divider, brand::blue, t);
    // Halfway through the change, t = 0.5 gives 1.0 + 0.5 * 0.5 = 1.25.
    const double edgeWidth = m::border + (m::selectedBorder - m::border) * t;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so the box moves in by half its width. Without this the
    // widget's bounds would cut off the outer half of the edge.
    const double half = edgeWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setPen(QPen(edge, edgeWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, m::radius, m::radius);
    if (isHovered() || isPressed()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme->colors.textPrimary, isPressed() ? m::pressVeil : m::hoverVeil));
        painter.drawRoundedRect(box, m::radius, m::radius);
    }
    const TextStyle text{.size = m::textSize, .weight = selected_ ? m::selectedWeight : m::weight,
                         .color = theme->colors.textPrimary};
    painter.setFont(text.font());
    painter.setPen(text.color);
    const QRectF labelBox = QRectF(rect()).adjusted(m::labelInset, 0, -m::labelInset, 0);
    painter.drawText(labelBox, Qt::AlignCenter,
                     QFontMetrics(text.font()).elidedText(label_, Qt::ElideRight, static_cast<int>(labelBox.width())));
}

}  // namespace vrex
