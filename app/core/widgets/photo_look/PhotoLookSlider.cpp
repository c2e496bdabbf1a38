#include "core/widgets/photo_look/PhotoLookSlider.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/FocusHighlight.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vrex {

PhotoLookSlider::PhotoLookSlider(int minimum, QWidget* parent) : QWidget(parent), minimum_(minimum)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    value_ = snapped(0);
    watchTheme(this, [this](const AppTheme&) { update(); });
    highlightListener_ = FocusHighlight::instance().addListener([this] {
        if (hasFocus()) update();
    });
}

QSize PhotoLookSlider::sizeHint() const
{
    const int side = static_cast<int>(2 * photoLookSliderMetrics::overlayRadius);
    return {side * 5, photoLookSliderMetrics::rowHeight};
}

QSize PhotoLookSlider::minimumSizeHint() const
{
    const int side = static_cast<int>(2 * photoLookSliderMetrics::overlayRadius);
    return {side * 2, photoLookSliderMetrics::rowHeight};
}

int PhotoLookSlider::snapped(int value) const
{
    using namespace photoLookSliderMetrics;
    const int clamped = std::clamp(value, minimum_, maximum);
    const double steps = std::round(double(clamped - minimum_) / step);
    return std::clamp(minimum_ + static_cast<int>(steps) * step, minimum_, maximum);
}

void PhotoLookSlider::setValue(int value)
{
    const int next = snapped(value);
    if (next == value_) return;
    value_ = next;
    update();
}

void PhotoLookSlider::userSet(int value)
{
    const int next = snapped(value);
    if (next == value_) return;
    value_ = next;
    update();
    if (onChanged_) onChanged_(value_);
}

double PhotoLookSlider::positionOf(int value) const
{
    using namespace photoLookSliderMetrics;
    const double left = overlayRadius;
    const double span = std::max(0.0, width() - 2 * overlayRadius);
    const double share = double(std::clamp(value, minimum_, maximum) - minimum_) / double(maximum - minimum_);
    return left + span * share;
}

int PhotoLookSlider::valueAt(double x) const
{
    using namespace photoLookSliderMetrics;
    const double span = std::max(1.0, width() - 2 * overlayRadius);
    const double share = std::clamp((x - overlayRadius) / span, 0.0, 1.0);
    return static_cast<int>(std::lround(minimum_ + share * (maximum - minimum_)));
}

void PhotoLookSlider::paintEvent(QPaintEvent*)
{
    using namespace photoLookSliderMetrics;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double cy = height() / 2.0;
    const double left = overlayRadius;
    const double right = width() - overlayRadius;
    const double thumb = positionOf(value_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.border);
    painter.drawRoundedRect(QRectF(left, cy - trackHeight / 2, right - left, trackHeight), trackHeight / 2, trackHeight / 2);
    painter.setBrush(brand::blue);
    painter.drawRoundedRect(QRectF(left, cy - trackHeight / 2, thumb - left, trackHeight), trackHeight / 2, trackHeight / 2);
    const bool ringed = pressed_ || hovered_ ||
                        (hasFocus() && FocusHighlight::instance().mode() == FocusHighlight::Mode::traditional);
    if (ringed) {
        painter.setBrush(withOpacity(brand::blue, overlayOpacity));
        painter.drawEllipse(QPointF(thumb, cy), overlayRadius, overlayRadius);
    }
    painter.setBrush(brand::blue);
    painter.drawEllipse(QPointF(thumb, cy), thumbRadius, thumbRadius);
}

void PhotoLookSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    event->accept();
    userSet(valueAt(event->position().x()));
    update();
}

void PhotoLookSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) return;
    userSet(valueAt(event->position().x()));
}

void PhotoLookSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) return;
    pressed_ = false;
    update();
}

void PhotoLookSlider::keyPressEvent(QKeyEvent* event)
{
    using namespace photoLookSliderMetrics;
    int target = value_;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: target -= step; break;
    case Qt::Key_Right:
    case Qt::Key_Up: target += step; break;
    case Qt::Key_PageDown: target -= 5 * step; break;
    case Qt::Key_PageUp: target += 5 * step; break;
    case Qt::Key_Home: target = minimum_; break;
    case Qt::Key_End: target = maximum; break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
    userSet(target);
}

void PhotoLookSlider::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hovered_ = true;
    update();
}

void PhotoLookSlider::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hovered_ = false;
    update();
}

void PhotoLookSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void PhotoLookSlider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

PhotoLookSliderRow::PhotoLookSliderRow(QString label, int minimum, std::function<void(int)> setter, QWidget* parent)
    : QWidget(parent), setter_(std::move(setter))
{
    using namespace photoLookSliderMetrics;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    label_ = new StyledText(std::move(label), [this](const AppTheme& t) {
        return TextStyle{.size = labelSize, .weight = value_ != 0 ? 700 : 500, .color = t.colors.textPrimary};
    });
    label_->setMaxLines(1);
    label_->setFixedWidth(labelWidth);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    slider_ = new PhotoLookSlider(minimum);
    slider_->setAccessibleName(label_->text());
    slider_->setOnChanged([this](int v) { change(v); });
    row->addWidget(slider_, 1);
    valueText_ = new StyledText(valueLabel(0), [this](const AppTheme& t) {
        return TextStyle{.size = valueSize, .weight = 700, .color = value_ != 0 ? t.colors.accent : t.colors.textMuted};
    });
    valueText_->setAlignment(Qt::AlignRight);
    valueText_->setMaxLines(1);
    valueTarget_ = new KeyTapDetector(valueText_, nullptr, nullptr, 6);
    valueTarget_->setFixedWidth(valueWidth);
    row->addWidget(valueTarget_, 0, Qt::AlignVCenter);
    setValue(slider_->value());
}

QString PhotoLookSliderRow::valueLabel(int value)
{
    if (value == 0) return QStringLiteral("0");
    return (value > 0 ? QStringLiteral("+") : QString()) + QString::number(value) + QStringLiteral(" %");
}

void PhotoLookSliderRow::setValue(int value)
{
    value_ = value;
    slider_->setValue(value);
    valueText_->setText(valueLabel(value));
    // The styles depend on the value: ask them again.
    label_->update();
    valueText_->update();
    valueTarget_->setOnTap(value != 0 ? std::function<void()>([this] { change(0); }) : std::function<void()>());
    valueTarget_->setAccessibleName(valueText_->text());
}

void PhotoLookSliderRow::change(int value)
{
    setValue(value);
    if (setter_) setter_(value);
}

}  // namespace vrex
