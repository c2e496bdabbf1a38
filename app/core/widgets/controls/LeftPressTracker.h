#pragma once

#include <QPointF>

class QEvent;

namespace vrex {

// The left button's press, moves and release as a view that watches the pointer over a tree of
// widgets (WidgetTreeWatch) sees them: a press seen again on its way up to a parent (a child left
// it) counts once, moves count only while the press is held, a release only after a press. The one
// way the swiping and zooming views follow a press; each decides itself what a move does.
//
//     switch (press_.see(event)) {
//     case LeftPressTracker::Step::moved: drag(press_.at() - press_.pressAt()); break;
//     ...
//     }
class LeftPressTracker {
public:
    enum class Step { none, pressed, moved, released };

    // What the event is to the press (none for every other event, and for the same press again).
    Step see(const QEvent* event);
    bool pressed() const { return pressed_; }
    // Global positions: where the press began, and where the pointer was at the last step.
    QPointF pressAt() const { return pressAt_; }
    QPointF at() const { return at_; }
    // Forgets the press (the view hid, or its interaction was reset).
    void reset() { pressed_ = false; }

private:
    bool pressed_ = false;
    QPointF pressAt_;
    QPointF at_;
};

}  // namespace vrex
