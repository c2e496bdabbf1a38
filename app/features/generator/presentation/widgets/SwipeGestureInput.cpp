/*
 * Sorts the events seen in the page area into three paths: mouse and touch feed one SwipeGesture,
 * wheel steps add up their own travel, and arrow keys ask for a page directly. All of them end in
 * report, which hands a move to the owner's callback. Mouse and touch events are never taken here;
 * observe returns true only for a wheel step or an arrow key that it used. Whether the page is
 * zoomed is asked when a swipe ends, not when it starts.
 */
#include "features/generator/presentation/widgets/SwipeGestureInput.h"

#include "platform/clock/Clock.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace vrex {

namespace {

// The mouse has one pointer; touch points keep their own (non-negative) ids.
constexpr int swipeMousePointer = -1;

std::int64_t swipeNowMs() { return clock::Clock::current().monotonicMs(); }

}  // namespace

SwipeGestureInput::SwipeGestureInput(QWidget* area, std::function<bool()> zoomed,
                                     std::function<void(SwipeMove)> onMove)
    : QObject(area), area_(area), zoomed_(std::move(zoomed)), onMove_(std::move(onMove))
{
    areaWatch_.watch(area);
}

bool SwipeGestureInput::observe(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        observeMouse(event);
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        observeTouch(event);
        break;
    case QEvent::Wheel:
        // Only what no page took reaches the area itself.
        if (watched == area_.data() && handleWheel(static_cast<QWheelEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key turns one page, since its repeats are skipped.
        if (watched != area_.data() || key->isAutoRepeat() || key->modifiers() != Qt::NoModifier) break;
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
            report(key->key() == Qt::Key_Left ? SwipeMove::previous : SwipeMove::next);
            key->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void SwipeGestureInput::observeMouse(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A touch no view took comes as the mouse (the pages keep their taps and holds by touch).
    const QPointF at = mouse->globalPosition();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) gesture_.down(swipeMousePointer, at, swipeNowMs());
        break;
    case QEvent::MouseMove:
        // Moves without the left button held are no part of a drag.
        if (mouse->buttons() & Qt::LeftButton) gesture_.move(swipeMousePointer, at);
        break;
    default:
        if (mouse->button() != Qt::LeftButton) break;
        // The drag ends where the button came up.
        gesture_.move(swipeMousePointer, at);
        report(gesture_.up(swipeMousePointer, swipeNowMs(), zoomedNow()));
        break;
    }
}

void SwipeGestureInput::observeTouch(QEvent* event)
{
    auto* touch = static_cast<QTouchEvent*>(event);
    if (event->type() == QEvent::TouchCancel) {
        pressedTouches_.clear();
        // Walks a copy, because cancel erases from the set that pointers() refers to.
        for (int id : std::set<int>(gesture_.pointers())) {
            if (id != swipeMousePointer) gesture_.cancel(id);
        }
        return;
    }
    for (const QEventPoint& point : touch->points()) {
        const int id = point.id();
        const QPointF at = point.globalPosition();
        if (point.state() == QEventPoint::Pressed) {
            // Fed once more of the touch arrives: a touch no view takes comes again as the mouse.
            pressedTouches_.insert(id, {at, swipeNowMs()});
            continue;
        }
        if (const auto pressed = pressedTouches_.find(id); pressed != pressedTouches_.end()) {
            // Started with the stored place and time, so the distance and the 700 ms count from
            // the press and not from this later event.
            gesture_.down(id, pressed->first, pressed->second);
            pressedTouches_.erase(pressed);
        }
        gesture_.move(id, at);
        if (point.state() == QEventPoint::Released) report(gesture_.up(id, swipeNowMs(), zoomedNow()));
    }
}

bool SwipeGestureInput::handleWheel(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) return false;
    const Qt::ScrollPhase phase = event->phase();
    // The glide after the fingers left belongs to the gesture that already turned its page.
    if (phase == Qt::ScrollMomentum) return wheelFired_;
    // Pixel steps are used when the device gives them; else the angle, where one usual notch is
    // 120 and passes the 48 needed at once.
    const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta());
    const std::int64_t now = swipeNowMs();
    // Without phases, a pause splits the gestures: steps at 1000 and 1150 ms belong together, one
    // at 1350 starts anew.
    const bool quietBefore = !lastWheelMs_ || now - *lastWheelMs_ >= swipeInputMetrics::wheelRunGap.count();
    lastWheelMs_ = now;
    if (phase == Qt::ScrollBegin || (phase == Qt::NoScrollPhase && quietBefore) || !wheelInGesture_) {
        wheelTravel_ = {};
        wheelFired_ = false;
        wheelInGesture_ = true;
    }
    if (phase == Qt::ScrollEnd) {
        // wheelFired_ is left as it is after the end, so momentum that follows a page turn is
        // still taken.
        const bool taken = wheelFired_;
        wheelInGesture_ = false;
        return taken;
    }
    wheelTravel_ += delta;
    const bool sideways = std::abs(delta.x()) > std::abs(delta.y());
    // One page a gesture: the remaining sideways steps are taken without effect, vertical ones go
    // on.
    if (wheelFired_) return sideways || delta.isNull();
    namespace m = swipeGestureMetrics;
    const double dx = wheelTravel_.x();
    // Steps of (20, 5) pass at the third: 60 reaches 48 and is also at least 2.2 * 15 = 33.
    if (std::abs(dx) >= m::minDistance && std::abs(dx) >= m::minRatio * std::abs(wheelTravel_.y())) {
        // Set on a zoomed page too, so zooming out midway cannot make the same gesture turn a
        // page.
        wheelFired_ = true;
        if (!zoomedNow()) report(dx > 0 ? SwipeMove::previous : SwipeMove::next);
        return true;
    }
    return sideways;
}

void SwipeGestureInput::report(SwipeMove move)
{
    if (move != SwipeMove::none && onMove_) onMove_(move);
}

}  // namespace vrex
