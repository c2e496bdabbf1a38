/*
 * Scrolls an area from wheel and mouse input and reports the movement as notifications. The event
 * filter sorts input into wheel() and mouse(), which open a scroll with begin(), shift the bar
 * through moveBy() and close with finish(). Changes of the bar from elsewhere arrive through its
 * valueChanged signal, and moving_ keeps the class's own changes from being reported twice. Both
 * paths keep lastValue_ current, so the next delta starts from the right place.
 */
#include "core/widgets/ScrollNotifications.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vrex {

ScrollNotifications::ScrollNotifications(QScrollArea* area) : QObject(area), area_(area)
{
    area->viewport()->installEventFilter(this);
    // Moves that are not ours (keys, the scroll bar, a jump to a widget) are reported as updates
    // that no hand made.
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (moving_) return;
        ScrollNotification update = base(ScrollNotification::Kind::update);
        update.scrollDelta = value - lastValue_;
        lastValue_ = value;
        if (update.scrollDelta != 0) Q_EMIT notified(update);
    });
    lastValue_ = area->verticalScrollBar()->value();
}

ScrollNotifications::~ScrollNotifications() = default;

// Wheel and mouse events of the given widget then scroll this same area.
void ScrollNotifications::watch(QWidget* widget)
{
    if (widget) widget->installEventFilter(this);
}

QScrollBar* ScrollNotifications::bar() const
{
    return area_ ? area_->verticalScrollBar() : nullptr;
}

// Returning true stops the event, so the area does not scroll a second time by itself.
bool ScrollNotifications::eventFilter(QObject*, QEvent* event)
{
    // The area is looked at for input only: the events of its own destruction pass here too, when
    // it is a scroll area no more.
    switch (event->type()) {
    case QEvent::Wheel: return area_ && wheel(static_cast<QWheelEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: return area_ && mouse(static_cast<QMouseEvent*>(event));
    default: return false;
    }
}

bool ScrollNotifications::wheel(QWheelEvent* event)
{
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const QPoint step = pixels.isNull() ? angle : pixels;
    // Sideways movement belongs to whoever scrolls sideways; zoom gestures to whoever zooms.
    if (std::abs(step.x()) > std::abs(step.y())) return false;
    if (event->modifiers() & Qt::ControlModifier) return false;

    double delta = 0;
    if (!pixels.isNull()) {
        delta = -pixels.y();
    } else {
        // An angle of 120 is one notch. A notch of -120 with a single step of 20 and 3 lines gives
        // 60 px; the sign flips because turning the wheel towards the user raises the bar's value.
        delta = -angle.y() * bar()->singleStep() * QApplication::wheelScrollLines() / 120.0;
    }
    switch (event->phase()) {
    case Qt::ScrollBegin:
        if (!scrolling_) begin();
        if (delta != 0) moveBy(delta, true);
        break;
    case Qt::ScrollUpdate:
    case Qt::ScrollMomentum:
        if (!scrolling_) begin();
        // Momentum runs on after the fingers have lifted, so it is not marked as coming from the
        // hand.
        moveBy(delta, event->phase() == Qt::ScrollUpdate);
        break;
    case Qt::ScrollEnd:
        if (delta != 0) moveBy(delta, false);
        if (scrolling_) finish();
        break;
    case Qt::NoScrollPhase:
        // Wheel steps (and pixel deltas without phases): each a step of the hand, ended by a pause.
        if (!scrolling_) {
            begin();
            wheelRun_ = true;
        }
        moveBy(delta, true, pixels.isNull());
        // Wheel steps have no closing event, so a timer ends the run. A step that arrives during
        // another scroll leaves wheelRun_ false, and that scroll ends in its own way. The callback
        // checks that the object lives and the run is still open.
        if (wheelRun_) {
            QPointer<ScrollNotifications> self(this);
            wheelIdle_ = clock::Clock::current().singleShot(scrollNotificationsMetrics::wheelIdleEnd, [self] {
                if (self && self->scrolling_ && self->wheelRun_) self->finish();
            });
        }
        break;
    }
    event->accept();
    return true;
}

bool ScrollNotifications::mouse(QMouseEvent* event)
{
    // Global positions are used because widgets under the pointer move with the content, which
    // would shift local ones.
    const QPoint at = event->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton) return false;
        pressAt_ = at;
        lastAt_ = at;
        dragging_ = false;
        // The press goes on to the widget, which may still turn out to be clicked; only a drag
        // past the slop is claimed.
        return false;
    case QEvent::MouseMove:
        if (!pressAt_ || !(event->buttons() & Qt::LeftButton)) return false;
        if (!dragging_) {
            if (std::abs(at.y() - pressAt_->y()) < scrollNotificationsMetrics::dragSlop) return false;
            dragging_ = true;
            // An open wheel run is closed first, so that starts and ends stay paired.
            if (scrolling_) finish();
            begin();
            // Counting from the press makes up for the slop: pressed at 300 and first dragging at
            // 280, the content moves by the full 20.
            lastAt_ = *pressAt_;
        }
        moveBy(lastAt_.y() - at.y(), true);
        lastAt_ = at;
        event->accept();
        return true;
    case QEvent::MouseButtonRelease: {
        const bool wasDragging = dragging_;
        pressAt_.reset();
        dragging_ = false;
        if (!wasDragging) return false;
        if (scrolling_) finish();
        event->accept();
        return true;
    }
    default: return false;
    }
}

ScrollNotification ScrollNotifications::base(ScrollNotification::Kind kind) const
{
    ScrollNotification notification;
    notification.kind = kind;
    if (QScrollBar* scrollBar = bar()) {
        notification.pixels = scrollBar->value();
        notification.minExtent = scrollBar->minimum();
        notification.maxExtent = scrollBar->maximum();
    }
    if (area_) notification.viewport = area_->viewport()->height();
    return notification;
}

void ScrollNotifications::begin()
{
    scrolling_ = true;
    remainder_ = 0;
    Q_EMIT notified(base(ScrollNotification::Kind::start));
}

void ScrollNotifications::finish()
{
    // State is cleared before the signal, so listeners find the scroll already over.
    scrolling_ = false;
    wheelRun_ = false;
    wheelIdle_.cancel();
    remainder_ = 0;
    Q_EMIT notified(base(ScrollNotification::Kind::end));
}

// Moves the bar by whole pixels and carries the fraction on: from 10, a delta of 2.4 gives 12 and
// keeps 0.4, and a further 0.7 makes 13.1, so 13. What lies beyond the range is reported as
// overscroll: from 95 with a maximum of 100, a delta of 12 yields an update of 5 and an overscroll
// of 7.
void ScrollNotifications::moveBy(double delta, bool fromDrag, bool wheelSteps)
{
    QScrollBar* scrollBar = bar();
    if (!scrollBar || delta == 0) return;
    QPointer<ScrollNotifications> self(this);
    const int from = scrollBar->value();
    const double wanted = from + delta + remainder_;
    const double clamped = std::clamp(wanted, double(scrollBar->minimum()), double(scrollBar->maximum()));
    const int to = static_cast<int>(std::trunc(clamped));
    remainder_ = clamped - to;
    if (to != from) {
        moving_ = true;
        scrollBar->setValue(to);
        moving_ = false;
        // The valueChanged handler returned early during this move, so lastValue_ is brought up to
        // date here.
        lastValue_ = scrollBar->value();
        ScrollNotification update = base(ScrollNotification::Kind::update);
        update.scrollDelta = lastValue_ - from;
        update.fromDrag = fromDrag;
        update.wheelSteps = wheelSteps;
        Q_EMIT notified(update);
        // A listener may have deleted this object, so the members below are used only if it still
        // exists.
        if (!self) return;
    }
    const double past = wanted - clamped;
    if (past != 0) {
        remainder_ = 0;
        ScrollNotification overscroll = base(ScrollNotification::Kind::overscroll);
        overscroll.overscroll = past;
        overscroll.fromDrag = fromDrag;
        overscroll.wheelSteps = wheelSteps;
        Q_EMIT notified(overscroll);
    }
}

}  // namespace vrex
