#pragma once

#include "platform/clock/Clock.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>

#include <chrono>
#include <optional>

class QScrollBar;
class QWheelEvent;
class QMouseEvent;

namespace vrex {

// One report of a scroll view's movement, as the page's gestures read it. The page's own scroller
// reports at depth 0; a scroller inside it at a greater depth.
struct ScrollNotification {
    enum class Kind { start, update, overscroll, end };

    Kind kind = Kind::update;
    int depth = 0;
    Qt::Orientation axis = Qt::Vertical;
    // update: how far the position moved (positive: towards the end).
    double scrollDelta = 0;
    // overscroll: how far the gesture went past an end (negative: past the top).
    double overscroll = 0;
    // Moved by the user's hand (a drag, a wheel step, a touchpad swipe), not by momentum.
    bool fromDrag = false;
    // Moved by a mouse wheel's notched steps (no pixel deltas): the hand turned a wheel rather than
    // pulling the page, so a pull past the top that reveals something is not meant.
    bool wheelSteps = false;
    double pixels = 0;
    double minExtent = 0;
    double maxExtent = 0;
    double viewport = 0;

    // What is left of the content below the viewport.
    double extentAfter() const { return maxExtent > pixels ? maxExtent - pixels : 0; }
    bool operator==(const ScrollNotification&) const = default;
};

namespace scrollNotificationsMetrics {
// A run of mouse wheel steps (which have no phases) ends this long after its last step.
inline constexpr std::chrono::milliseconds wheelIdleEnd{200};
// A press moves this far before it counts as a drag of the page.
inline constexpr int dragSlop = 6;
}  // namespace scrollNotificationsMetrics

// Turns what moves a vertical scroll area into scroll notifications, and moves it: the mouse wheel
// (each step a movement from the hand; steps past an end are overscroll; a run of steps starts with
// start and ends after a pause on the app's clock), the touchpad (its pixel deltas; the begin and end
// phases are start and end, overshoot past an end is overscroll, momentum is not from the hand) and
// a drag of the page with the mouse; other moves (keys, the scroll bar) are updates from no hand.
// The area is always scrollable: a page shorter than its view can still be pulled past its ends.
// Its own scrolling is reported at depth 0; events that a scroller inside the page takes never reach
// it, and sideways ones are left to whoever takes them.
class ScrollNotifications : public QObject {
    Q_OBJECT
public:
    explicit ScrollNotifications(QScrollArea* area);
    ~ScrollNotifications() override;

    QScrollArea* area() const { return area_; }
    // Also takes the wheel and drags over a widget that lies over the area (a pinned header).
    void watch(QWidget* widget);
    // Whether a gesture runs (between start and end).
    bool isScrolling() const { return scrolling_; }

Q_SIGNALS:
    void notified(const vrex::ScrollNotification& notification);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool wheel(QWheelEvent* event);
    bool mouse(QMouseEvent* event);
    void begin();
    void finish();
    // Moves by delta pixels (positive: towards the end), reporting the movement and what went past an end.
    void moveBy(double delta, bool fromDrag, bool wheelSteps = false);
    ScrollNotification base(ScrollNotification::Kind kind) const;
    QScrollBar* bar() const;

    QPointer<QScrollArea> area_;
    bool scrolling_ = false;
    bool wheelRun_ = false;
    clock::TimerHandle wheelIdle_;
    // A drag: where the press was, the last point, and whether it moved far enough to count.
    std::optional<QPoint> pressAt_;
    QPoint lastAt_;
    bool dragging_ = false;
    // The part of a delta below one pixel, kept for the next step.
    double remainder_ = 0;
    // Our own move of the scroll bar is under way; the value it was last seen at.
    bool moving_ = false;
    int lastValue_ = 0;
};

}  // namespace vrex
