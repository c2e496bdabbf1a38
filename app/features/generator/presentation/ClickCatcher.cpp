/*
 * Turns a press and its release on one widget into tap callbacks, without taking the events from
 * anyone. Mouse presses go through ClickPressRule, which checks distance and time; touch and pen
 * presses are kept apart and checked for distance only. A press is used up by its release, and
 * cancelled when the widget is hidden, its window loses activation or the touch is taken away.
 */
#include "features/generator/presentation/ClickCatcher.h"

#include "platform/clock/Clock.h"

#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWidget>

namespace vrex {

namespace {

// Touch screens and pens tap; every other pointer (mouse, touchpad) clicks.
bool clickCatcherTapsByTouch(const QMouseEvent& event)
{
    const QPointingDevice* device = event.pointingDevice();
    // Without a device the event is treated as a mouse click.
    if (!device) return false;
    return device->type() == QInputDevice::DeviceType::TouchScreen
           || device->pointerType() == QPointingDevice::PointerType::Pen
           || device->pointerType() == QPointingDevice::PointerType::Eraser;
}

// How far a finger may wander before its lift is a drag rather than a tap.
constexpr double kClickCatcherTouchSlopPx = 18.0;

}  // namespace

void ClickPressRule::press(QPointF global, QPointF local, std::int64_t atMs)
{
    pressedAt_ = global;
    pressedLocal_ = local;
    pressedMs_ = atMs;
}

std::optional<QPointF> ClickPressRule::release(QPointF global, std::int64_t atMs)
{
    // The press is taken out before the checks, so a refused release cannot leave it behind for
    // the next one.
    const std::optional<QPointF> from = std::exchange(pressedAt_, std::nullopt);
    if (!from) return std::nullopt;
    // Global positions are compared because the widget may move along with the pointer in a
    // scrolling view, which would hide the drag. A move of 9 px both ways is about 12.7 px and
    // fails.
    if (QLineF(*from, global).length() > kMoveTolerancePx) return std::nullopt;
    if (atMs - pressedMs_ > kLongestPressMs) return std::nullopt;
    return pressedLocal_;
}

ClickCatcher::ClickCatcher(QWidget* child) : QObject(child), child_(child)
{
    child->installEventFilter(this);
}

bool ClickCatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != child_) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (!enabled()) break;
        if (clickCatcherTapsByTouch(mouse)) {
            touchPressAt_ = mouse.globalPosition();
        } else if (mouse.buttons() == Qt::LeftButton) {
            rule_.press(mouse.globalPosition(), mouse.position(), clock::Clock::current().monotonicMs());
        } else {
            // A second button held spoils the click.
            rule_.cancel();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (clickCatcherTapsByTouch(mouse)) {
            const std::optional<QPointF> from = std::exchange(touchPressAt_, std::nullopt);
            // A slow touch still counts, as no time is measured here. The press has already been
            // cleared, even if the callbacks were unset meanwhile.
            if (enabled() && from && QLineF(*from, mouse.globalPosition()).length() <= kClickCatcherTouchSlopPx) {
                fire(mouse.position());
            }
        } else if (const std::optional<QPointF> at = rule_.release(mouse.globalPosition(), clock::Clock::current().monotonicMs())) {
            if (enabled()) fire(*at);
        }
        break;
    }
    case QEvent::TouchCancel:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        // The matching release may not arrive after these events, and an old press must not pair
        // with a later one.
        rule_.cancel();
        touchPressAt_.reset();
        break;
    default:
        break;
    }
    // Returning false on every path lets the widget handle the event as usual.
    return false;
}

void ClickCatcher::fire(QPointF local)
{
    // Either callback may delete the widget; keep what is needed first.
    const auto onTapAt = onTapAt_;
    const auto onTap = onTap_;
    if (onTapAt) onTapAt(local);
    if (onTap) onTap();
}

}  // namespace vrex
