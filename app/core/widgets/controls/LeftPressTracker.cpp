/*
 * Turns the raw mouse events a view watches into the steps of one left-button drag. A press opens
 * it and fixes where it began; moves and the release then update the current point, and the
 * release or reset() ends it.
 */
#include "core/widgets/controls/LeftPressTracker.h"

#include <QMouseEvent>

namespace vrex {

LeftPressTracker::Step LeftPressTracker::see(const QEvent* event)
{
    switch (event->type()) {
    // Qt sends the second press of a double click as MouseButtonDblClick, so that has to open a
    // press too.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        const QPointF at = mouse->globalPosition();
        if (mouse->button() != Qt::LeftButton) return Step::none;
        // The same press seen again on its way up to a parent starts nothing new.
        if (pressed_ && at == pressAt_) return Step::none;
        pressed_ = true;
        pressAt_ = at;
        at_ = at;
        return Step::pressed;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton)) return Step::none;
        at_ = mouse->globalPosition();
        return Step::moved;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !pressed_) return Step::none;
        pressed_ = false;
        at_ = mouse->globalPosition();
        return Step::released;
    }
    default:
        return Step::none;
    }
}

}  // namespace vrex
