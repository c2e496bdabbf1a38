#pragma once

#include "core/widgets/WidgetTreeWatch.h"
#include "features/generator/presentation/widgets/SwipeGesture.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QWheelEvent;

namespace vrex {

namespace swipeInputMetrics {
// A run of touchpad scroll steps without phases (or of tilt-wheel notches) ends after this pause.
inline constexpr std::chrono::milliseconds wheelRunGap{200};
}  // namespace swipeInputMetrics

// Turns what the user does over an area of route pages into page moves: a quick sideways swipe
// of the mouse or of touches (SwipeGesture; a touch that no page takes arrives as the mouse, one
// that a page takes is fed by its points, so a second finger spoils the swipe), a sideways touchpad scroll (one page a gesture, its
// momentum ignored), and Left / Right with the focus inside. It only watches the area and
// everything in it (the pages keep their clicks, holds and drags); the wheel and the keys only
// once no page took them (a zoomed photo pans with them). Times come from the app's clock.
class SwipeGestureInput : public QObject {
    Q_OBJECT
public:
    // zoomed: whether the current page is zoomed in now (a swipe there pans, never pages).
    SwipeGestureInput(QWidget* area, std::function<bool()> zoomed, std::function<void(SwipeMove)> onMove);

    const SwipeGesture& gesture() const { return gesture_; }

private:
    // An event of the area or of anything in it, on its way there.
    bool observe(QObject* watched, QEvent* event);
    void observeMouse(QEvent* event);
    void observeTouch(QEvent* event);
    // Answers whether the wheel event was a sideways one (then it is taken).
    bool handleWheel(QWheelEvent* event);
    bool zoomedNow() const { return zoomed_ && zoomed_(); }
    void report(SwipeMove move);

    QPointer<QWidget> area_;
    std::function<bool()> zoomed_;
    std::function<void(SwipeMove)> onMove_;
    SwipeGesture gesture_;
    // Touch points pressed but not yet fed: where and when.
    QHash<int, std::pair<QPointF, std::int64_t>> pressedTouches_;
    // The touchpad gesture: its travel so far and whether it already turned a page.
    QPointF wheelTravel_;
    bool wheelFired_ = false;
    bool wheelInGesture_ = false;
    std::optional<std::int64_t> lastWheelMs_;
    WidgetTreeWatch areaWatch_{[this](QObject* watched, QEvent* event) { return observe(watched, event); }};
};

}  // namespace vrex
