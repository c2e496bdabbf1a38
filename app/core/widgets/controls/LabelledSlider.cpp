/*
 * Draws and runs a slider, and sets it in a row with a label and an optional trailing widget.
 * Mouse positions pass through valueAt and keys add a step to the current value; both end in
 * userSet, which snaps, repaints and tells the owner. setValue is the program's way in and does
 * not notify. positionOf and valueAt share the same inset geometry, so the thumb is drawn where a
 * press would pick its value.
 */
#include "core/widgets/controls/LabelledSlider.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/FocusHighlight.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vrex {

// The filled part runs from `from` to `to` over the full track; if `to` lies before `from`, its
// width becomes 0 instead of negative. The painter is left without a pen, which the ticks in
// paintEvent rely on.
void paintSliderTrack(QPainter& painter, const SliderLook& look, const AppColors& colors, double left, double right, double y,
                      double from, double to)
{
    const double h = look.trackHeight;
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.track(colors));
    painter.drawRoundedRect(QRectF(left, y - h / 2, right - left, h), h / 2, h / 2);
    painter.setBrush(look.accent(colors));
    painter.drawRoundedRect(QRectF(from, y - h / 2, std::max(0.0, to - from), h), h / 2, h / 2);
}

// The ring is a larger, fainter disc painted first, so the solid thumb covers its middle.
void paintSliderThumb(QPainter& painter, const SliderLook& look, const AppColors& colors, QPointF centre, bool ringed)
{
    const QColor accent = look.accent(colors);
    painter.setPen(Qt::NoPen);
    if (ringed) {
        painter.setBrush(withOpacity(accent, look.ringOpacity));
        painter.drawEllipse(centre, look.ringRadius, look.ringRadius);
    }
    painter.setBrush(accent);
    painter.drawEllipse(centre, look.thumbRadius, look.thumbRadius);
}

VrexSlider::VrexSlider(SliderLook look, SliderRange range, QWidget* parent)
    : QWidget(parent), look_(std::move(look)), range_(range), value_(range.minimum)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (look_.fixedHeight) setFixedHeight(look_.sizeHint.height());
    if (look_.ringWhileHovered) setAttribute(Qt::WA_Hover);
    // It starts at 0, or at the end nearer to it.
    value_ = snapped(0);
    watchTheme(this, [this](const AppTheme&) { update(); });
    // The ring also depends on the highlight mode, which can change while the focus stays here, so
    // no focus event would bring the repaint.
    if (look_.ringOnKeyboardFocusOnly) {
        highlightListener_ = FocusHighlight::instance().addListener([this] {
            if (hasFocus()) update();
        });
    }
}

QSize VrexSlider::sizeHint() const { return look_.sizeHint; }

QSize VrexSlider::minimumSizeHint() const { return look_.minimumSizeHint; }

// Steps count from the minimum, not from 0: with 1 to 10 in steps of 4, the value 8 is 1.75 steps
// up, rounds to 2 and gives 9. The inner std::max is there because std::clamp needs an upper bound
// that is not below the lower one.
double VrexSlider::snapped(double value) const
{
    const double clamped = std::clamp(value, range_.minimum, std::max(range_.minimum, range_.maximum));
    // Written as a negation so that NaN, like 0 or a negative step, means a continuous slider.
    if (!(range_.step > 0)) return clamped;
    const double steps = std::round((clamped - range_.minimum) / range_.step);
    // Rounding up can pass the end: with 0 to 10 in steps of 4, the value 10 rounds to 3 steps, or
    // 12, and is brought back to 10.
    return std::clamp(range_.minimum + steps * range_.step, range_.minimum, std::max(range_.minimum, range_.maximum));
}

// Leaves onChanged_ alone, so an owner can write a value back from its own callback without a
// loop.
void VrexSlider::setValue(double value)
{
    const double next = snapped(value);
    if (next == value_) return;
    value_ = next;
    update();
}

// Compares after snapping, so a drag within one step notifies nobody. The value is stored before
// the callback, which may therefore read it or set another.
void VrexSlider::userSet(double value)
{
    const double next = snapped(value);
    if (next == value_) return;
    value_ = next;
    update();
    if (onChanged_) onChanged_(value_);
}

// With a width of 220, an inset of 10 and a range of 0 to 100, the value 25 sits at 10 + 0.25 *
// 200 = 60. An empty range puts the thumb at the left end and avoids a division by zero.
double VrexSlider::positionOf(double value) const
{
    const double left = look_.inset;
    const double right = width() - look_.inset;
    const double range = range_.maximum - range_.minimum;
    const double share = range > 0 ? (std::clamp(value, range_.minimum, range_.maximum) - range_.minimum) / range : 0;
    return left + share * std::max(0.0, right - left);
}

// The inverse of positionOf, then snapped: in the same example x = 60 gives 25. Positions beyond
// the ends count as the ends, so a drag may leave the widget.
double VrexSlider::valueAt(double x) const
{
    const double left = look_.inset;
    const double right = width() - look_.inset;
    const double share = right > left ? std::clamp((x - left) / (right - left), 0.0, 1.0) : 0;
    return snapped(range_.minimum + share * (range_.maximum - range_.minimum));
}

void VrexSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors& colors = themeOf(this)->colors;
    const double y = height() / 2.0;
    const double x = positionOf(value_);
    paintSliderTrack(painter, look_, colors, look_.inset, width() - look_.inset, y, look_.inset, x);
    if (look_.ticks && range_.step > 0) {
        painter.setBrush(withOpacity(colors.surface, 0.8));
        // Rounded to the nearest integer, since a division such as 1 / 0.1 need not come out whole
        // in floating point.
        const int steps = static_cast<int>(std::lround((range_.maximum - range_.minimum) / range_.step));
        for (int i = 0; i <= steps; ++i) {
            painter.drawEllipse(QPointF(positionOf(range_.minimum + (range_.maximum - range_.minimum) * i / steps), y), 1.5, 1.5);
        }
    }
    // With ringOnKeyboardFocusOnly, focus alone is not enough: the highlight mode must be
    // traditional too, so a focus gained by a click need not show the ring.
    const bool focusRing = hasFocus() && (!look_.ringOnKeyboardFocusOnly ||
                                          FocusHighlight::instance().mode() == FocusHighlight::Mode::traditional);
    paintSliderThumb(painter, look_, colors, QPointF(x, y), pressed_ || (look_.ringWhileHovered && hovered_) || focusRing);
}

void VrexSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    event->accept();
    userSet(valueAt(event->position().x()));
    // userSet repaints only when the value changes; the ring has to appear even when the press
    // lands on the current value.
    update();
}

void VrexSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_) userSet(valueAt(event->position().x()));
}

void VrexSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    update();
}

// Each step starts from the snapped value and is snapped again, so keyStep must be at least half
// of step to move: with a step of 1, 3 + 0.4 goes back to 3.
void VrexSlider::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: userSet(value_ - range_.keyStep); break;
    case Qt::Key_Right:
    case Qt::Key_Up: userSet(value_ + range_.keyStep); break;
    case Qt::Key_PageDown: userSet(value_ - range_.pageStep); break;
    case Qt::Key_PageUp: userSet(value_ + range_.pageStep); break;
    case Qt::Key_Home: userSet(range_.minimum); break;
    case Qt::Key_End: userSet(range_.maximum); break;
    // Returns before the accept below, so the base class decides what becomes of other keys, Tab
    // among them.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void VrexSlider::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Recorded whatever the look, but only a look with a hover ring needs the repaint.
    hovered_ = true;
    if (look_.ringWhileHovered) update();
}

void VrexSlider::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hovered_ = false;
    if (look_.ringWhileHovered) update();
}

void VrexSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void VrexSlider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// The slider must not be null; it and the trailing widget become children of this row, which then
// owns them. The label has a fixed width, so sliders in rows with the same look start at the same
// x.
LabelledSlider::LabelledSlider(VrexSlider* slider, SliderLabelLook look, QString label, QWidget* trailing, QWidget* parent)
    : QWidget(parent), slider_(slider)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    label_ = new StyledText(std::move(label), std::move(look.style), this);
    if (look.maxLines > 0) label_->setMaxLines(look.maxLines);
    label_->setFixedWidth(look.width);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    slider_->setParent(this);
    // Read back from the label widget, because the parameter has been moved from.
    slider_->setAccessibleName(label_->text());
    row->addWidget(slider_, 1);
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
}

void LabelledSlider::setLabel(const QString& label)
{
    label_->setText(label);
    // The slider shows no text of its own, so its accessible name has to change along with the
    // label.
    slider_->setAccessibleName(label);
}

void LabelledSlider::setValue(double value) { slider_->setValue(value); }

}  // namespace vrex
