/*
 * Draws a list of texts as a turning drum and lets the user pick one. The state is offset_, the
 * scrolled distance in pixels; the selected index is that offset divided by the item height and
 * rounded. Drags, jumps and animation ticks all pass through setOffset, which clamps, repaints and
 * reports a new selection. Clicks, wheel notches and keys go through userStep to an animated run,
 * and they count from targetIndex, the item the wheel is heading for, so quick inputs add up.
 */
#include "core/widgets/grade/GradeWheel.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/FocusHighlight.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace vrex {

namespace gradeWheelMetrics {
// One notch of a common mouse wheel.
inline constexpr int wheelNotch = 120;
inline constexpr int pageStep = 5;
inline constexpr double focusOutlineWidth = 2;
}  // namespace gradeWheelMetrics

GradeWheel::GradeWheel(QStringList items, int initialIndex, QWidget* parent)
    : QWidget(parent), items_(std::move(items))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(gradeWheelMetrics::visibleHeight);
    selected_ = clampIndex(initialIndex);
    // Set directly and not through setOffset, so the initial item is not reported as a selection.
    offset_ = selected_ * double(gradeWheelMetrics::itemHeight);
    animationListener_ = animation_.addListener([this] {
        const double t = curve_(animation_.value());
        setOffset(runFrom_ + (runTo_ - runFrom_) * t);
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
    highlightListener_ = FocusHighlight::instance().addListener([this] {
        // The highlight mode affects just the focus outline, which an unfocused wheel does not
        // show.
        if (hasFocus()) update();
    });
    updateAccessibleText();
}

QSize GradeWheel::sizeHint() const
{
    return {gradeWheelMetrics::defaultWidth, gradeWheelMetrics::visibleHeight};
}

QSize GradeWheel::minimumSizeHint() const
{
    return {gradeWheelMetrics::itemHeight * 2, gradeWheelMetrics::visibleHeight};
}

void GradeWheel::setAccessibleHeading(const QString& heading)
{
    heading_ = heading;
    updateAccessibleText();
}

void GradeWheel::updateAccessibleText()
{
    setAccessibleName(heading_.isEmpty() ? selectedItem() : heading_ + QStringLiteral(": ") + selectedItem());
}

double GradeWheel::maxOffset() const
{
    // An empty list would give minus one item height; the lower bound makes it 0, which the clamps
    // on the offset rely on.
    return std::max(0.0, (items_.size() - 1) * double(gradeWheelMetrics::itemHeight));
}

int GradeWheel::clampIndex(int index) const
{
    // The inner max keeps the upper bound from falling below the lower one. For an empty list the
    // result is 0, although there is no such item.
    return std::clamp(index, 0, std::max(0, static_cast<int>(items_.size()) - 1));
}

// During a run this is the item at its end, while selected_ is still the one passing the middle.
int GradeWheel::targetIndex() const
{
    if (animation_.isAnimating()) return clampIndex(static_cast<int>(std::lround(runTo_ / gradeWheelMetrics::itemHeight)));
    return selected_;
}

void GradeWheel::setOffset(double offset)
{
    offset_ = std::clamp(offset, 0.0, maxOffset());
    const int now = clampIndex(static_cast<int>(std::lround(offset_ / gradeWheelMetrics::itemHeight)));
    // Repaints before the early return, as the wheel also moves while the selection stays the
    // same.
    update();
    if (now == selected_) return;
    selected_ = now;
    updateAccessibleText();
    // Called last, so a handler that asks the wheel already sees the new index.
    if (onSelected_) onSelected_(selected_);
}

// A new run starts from wherever the previous one was stopped, so the wheel does not jump. The
// start, end and curve are set before the animation's value, because the listener computes the
// offset from them.
void GradeWheel::startRun(double to, std::chrono::milliseconds duration, motion::Curve curve)
{
    animation_.stop();
    runFrom_ = offset_;
    runTo_ = std::clamp(to, 0.0, maxOffset());
    curve_ = std::move(curve);
    // Less than half a pixel is not worth a run; the offset is set to the exact target at once.
    if (std::abs(runTo_ - runFrom_) < 0.5) {
        setOffset(runTo_);
        return;
    }
    animation_.setDuration(duration);
    animation_.setValue(0);
    animation_.forward();
}

void GradeWheel::animateTo(int index, std::chrono::milliseconds duration, motion::Curve curve)
{
    startRun(clampIndex(index) * double(gradeWheelMetrics::itemHeight), duration, std::move(curve));
}

// Does not call onUserStart_, but a changed selection is still reported.
void GradeWheel::jumpTo(int index)
{
    animation_.stop();
    setOffset(clampIndex(index) * double(gradeWheelMetrics::itemHeight));
}

// Finishes a run at once on its target; at rest, or during a drag, which has stopped the run, it
// does nothing.
void GradeWheel::settle()
{
    if (!animation_.isAnimating()) return;
    const double target = runTo_;
    animation_.stop();
    setOffset(target);
}

void GradeWheel::userStep(int index)
{
    // Announced before the movement, so the handler runs ahead of the selection changes that
    // follow.
    if (onUserStart_) onUserStart_();
    animateTo(index, gradeWheelMetrics::stepDuration, motion::curves::easeOut);
}

std::optional<GradeWheel::Projected> GradeWheel::project(double distance) const
{
    // The items lie on a drum whose diameter is the visible height times the ratio; an item's
    // distance along the drum is an angle. Farther items are foreshortened and, by the
    // perspective, smaller.
    const double radius = height() * gradeWheelMetrics::diameterRatio / 2;
    const double angle = distance / radius;
    // A quarter turn or more from the front is the far side of the drum, which is not drawn and
    // cannot be clicked.
    if (std::abs(angle) >= std::numbers::pi / 2) return std::nullopt;
    // At the centre the angle is 0, so depth is 0 and both scales are 1. At 60 degrees the cosine
    // is 0.5: the depth is half the radius, and the height shrinks to half on top of the
    // perspective.
    const double depth = radius * (1 - std::cos(angle));
    const double shrink = 1.0 / (1.0 + gradeWheelMetrics::perspective * depth);
    return Projected{height() / 2.0 + radius * std::sin(angle) * shrink, shrink, shrink * std::cos(angle)};
}

// Uses the same projection as the painting, so a click meets the item seen there. Where two items
// overlap, the nearer centre wins; -1 means that no item lies at y.
int GradeWheel::itemAt(double y) const
{
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < items_.size(); ++i) {
        const auto p = project(i * double(gradeWheelMetrics::itemHeight) - offset_);
        if (!p) continue;
        const double half = gradeWheelMetrics::itemHeight * p->scaleY / 2;
        const double distance = std::abs(y - p->centreY);
        if (distance <= half && (best < 0 || distance < bestDistance)) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void GradeWheel::paintEvent(QPaintEvent*)
{
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF band(0, (height() - gradeWheelMetrics::itemHeight) / 2.0, width(), gradeWheelMetrics::itemHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(brand::blue, gradeWheelMetrics::bandOpacity));
    painter.drawRoundedRect(band, gradeWheelMetrics::bandRadius, gradeWheelMetrics::bandRadius);
    if (hasFocus() && FocusHighlight::instance().mode() == FocusHighlight::Mode::traditional) {
        // The pen is centred on its path, so half its width inwards, here 1, keeps the outline
        // inside the band.
        const double inset = gradeWheelMetrics::focusOutlineWidth / 2;
        painter.setPen(QPen(colors.accent, gradeWheelMetrics::focusOutlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(band.adjusted(inset, inset, -inset, -inset), gradeWheelMetrics::bandRadius,
                                gradeWheelMetrics::bandRadius);
    }

    const TextStyle selectedStyle{.size = gradeWheelMetrics::selectedTextSize, .weight = 700, .color = colors.accent};
    const TextStyle otherStyle{.size = gradeWheelMetrics::otherTextSize, .weight = 400, .color = colors.textSecondary};
    const QFont selectedFont = selectedStyle.font();
    const QFont otherFont = otherStyle.font();
    for (int i = 0; i < items_.size(); ++i) {
        const auto p = project(i * double(gradeWheelMetrics::itemHeight) - offset_);
        if (!p) continue;
        const bool chosen = i == selected_;
        painter.save();
        // The origin moves to the item's centre, so that scaling shrinks the text towards it and
        // the box can lie evenly around zero.
        painter.translate(width() / 2.0, p->centreY);
        painter.scale(p->scaleX, p->scaleY);
        painter.setFont(chosen ? selectedFont : otherFont);
        painter.setPen(chosen ? selectedStyle.color : otherStyle.color);
        const QRectF box(-width() / 2.0, -gradeWheelMetrics::itemHeight / 2.0, width(), gradeWheelMetrics::itemHeight);
        painter.drawText(box, Qt::AlignCenter, items_[i]);
        painter.restore();
    }
}

void GradeWheel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press alone does not stop a run; only crossing the drag threshold does.
    pressed_ = true;
    dragging_ = false;
    pressY_ = event->position().y();
    pressOffset_ = offset_;
    event->accept();
}

void GradeWheel::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) return;
    const double dy = event->position().y() - pressY_;
    if (!dragging_) {
        if (std::abs(dy) < gradeWheelMetrics::dragThreshold) return;
        dragging_ = true;
        animation_.stop();
        // A run may have moved the wheel since the press, so the drag takes its start afresh.
        // Using the present pointer position also keeps the wheel from leaping by the threshold
        // distance.
        pressOffset_ = offset_;
        pressY_ = event->position().y();
        if (onUserStart_) onUserStart_();
        return;
    }
    // Pulling down brings earlier items: a start of 100 and 30 pixels downwards give an offset of
    // 70.
    setOffset(pressOffset_ - dy);
}

void GradeWheel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) return;
    pressed_ = false;
    if (std::exchange(dragging_, false)) {
        // A drag comes to rest on the nearest item.
        animateTo(static_cast<int>(std::lround(offset_ / gradeWheelMetrics::itemHeight)), gradeWheelMetrics::stepDuration,
                  motion::curves::easeOut);
        return;
    }
    const int clicked = itemAt(event->position().y());
    // A click on the item already in the middle, or already headed for, starts nothing.
    if (clicked >= 0 && clicked != targetIndex()) userStep(clicked);
}

void GradeWheel::wheelEvent(QWheelEvent* event)
{
    // Fine steps are collected until they make a notch: three times 50 is 150, one step with 30
    // left over. The division cuts towards zero, so negative turns behave alike.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / gradeWheelMetrics::wheelNotch;
    wheelRemainder_ -= steps * gradeWheelMetrics::wheelNotch;
    // Accepted even without a full step, so that a scrolling parent does not move along.
    event->accept();
    if (steps == 0) return;
    // Turning the wheel away from the user moves on to the items above.
    const int target = clampIndex(targetIndex() - steps);
    if (target != targetIndex()) userStep(target);
}

void GradeWheel::keyPressEvent(QKeyEvent* event)
{
    int target = targetIndex();
    switch (event->key()) {
    case Qt::Key_Up: target -= 1; break;
    case Qt::Key_Down: target += 1; break;
    case Qt::Key_PageUp: target -= gradeWheelMetrics::pageStep; break;
    case Qt::Key_PageDown: target += gradeWheelMetrics::pageStep; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = static_cast<int>(items_.size()) - 1; break;
    // Other keys go to the base class and are not accepted here.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
    // Brings steps past an end back into the list: Page Down from 3 of seven items gives 8, then
    // 6. At an end the key is still accepted but starts no run.
    target = clampIndex(target);
    if (target != targetIndex()) userStep(target);
}

void GradeWheel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus outline depends on hasFocus, so gaining or losing focus needs a repaint.
    update();
}

void GradeWheel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace vrex
