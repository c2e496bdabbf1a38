/*
 * Sorts pointer, wheel and pinch events into gestures and hands each to a hook. A press sets the
 * flags and starts a timer; moves and the release read those flags to choose between holding,
 * panning and tapping. A lasso stroke runs alongside with its own flag, and wheel and pinch go
 * straight to the zoom hook.
 */
#include "core/holds/editor/EditorGestures.h"

#include "core/holds/editor/PageLock.h"

#include <QGuiApplication>
#include <QLineF>
#include <QStyleHints>

#include <cmath>

namespace vrex {

EditorGestures::EditorGestures(PageLock& lock, Hooks hooks) : lock_(lock), hooks_(std::move(hooks))
{
    // The callback captures this, so the destructor empties it before the lock can call a dead
    // object.
    lock_.onForgotten = [this] { forgetPress(); };
}

EditorGestures::~EditorGestures()
{
    longPressTimer_.cancel();
    lock_.onForgotten = {};
}

void EditorGestures::press(QPointF pos)
{
    pressActive_ = true;
    pressMoved_ = false;
    longPressFired_ = false;
    pressPos_ = pos;
    lastPos_ = pos;
    // Told before the stroke starts, because strokeDown asks the lock how many pointers are down.
    lock_.pointerDown();
    strokeDown(pos);
    longPressTimer_.cancel();
    if (hooks_.editable()) {
        longPressTimer_ = clock::Clock::current().singleShot(editorGestureMetrics::longPressDelay, [this] {
            if (!pressActive_ || pressMoved_) return;
            longPressFired_ = true;
            hooks_.holdStart(pressPos_);
        });
    }
}

void EditorGestures::move(QPointF pos)
{
    if (!pressActive_) return;
    lock_.pointerMoved();
    strokeMove(pos);
    if (longPressFired_) {
        hooks_.holdMove(pos);
        lastPos_ = pos;
        return;
    }
    // Once past the platform's drag distance the press stays a drag, even back at its start: no
    // pick-up, no tap.
    if (!pressMoved_ && QLineF(pos, pressPos_).length() > QGuiApplication::styleHints()->startDragDistance()) {
        pressMoved_ = true;
        longPressTimer_.cancel();
    }
    // A drag pans a zoomed photo, unless it draws a lasso.
    if (pressMoved_ && !hooks_.lasso() && !hooks_.moving()) hooks_.pan(pos - lastPos_);
    // Updated below the drag distance too, so the first pan covers only the latest step.
    lastPos_ = pos;
}

void EditorGestures::release(QPointF pos)
{
    if (!pressActive_) return;
    pressActive_ = false;
    longPressTimer_.cancel();
    strokeUp();
    lock_.pointerUp();
    if (longPressFired_) {
        longPressFired_ = false;
        hooks_.holdEnd();
    } else if (!pressMoved_) {
        hooks_.tap(pos);
    }
}

bool EditorGestures::wheel(QPointF pos, QPoint angleDelta, bool control)
{
    // The page scrolls on (unless a press holds it, see PageLock).
    if (!control || hooks_.moving()) return false;
    // Two notches (240) zoom by 1.25 squared, 1.5625; one notch back (-120) by 0.8.
    const double notches = angleDelta.y() / 120.0;
    if (notches != 0) hooks_.zoom(std::pow(editorGestureMetrics::wheelNotchZoom, notches), pos);
    return true;
}

void EditorGestures::pinchBegin()
{
    // A second finger: the stroke is abandoned, the fingers zoom instead.
    pinching_ = true;
    dropStroke();
}

void EditorGestures::pinchZoom(double value, QPointF focus)
{
    if (!hooks_.moving()) hooks_.zoom(1 + value, focus);
}

void EditorGestures::pinchEnd()
{
    pinching_ = false;
}

void EditorGestures::dropStroke()
{
    strokeDrawing_ = false;
    hooks_.strokeDropped();
}

void EditorGestures::holdDropped()
{
    // While the press lasts, moves still go to holdMove and the release to holdEnd instead of tap;
    // with no press the flag is cleared.
    longPressFired_ = pressActive_;
}

void EditorGestures::forgetPress()
{
    pressActive_ = false;
    longPressTimer_.cancel();
}

void EditorGestures::strokeDown(QPointF pos)
{
    if (!hooks_.lasso()) return;
    if (lock_.pointersDown() > 1 || pinching_) {
        dropStroke();
        return;
    }
    if (hooks_.strokeStart(pos)) strokeDrawing_ = true;
}

void EditorGestures::strokeMove(QPointF pos)
{
    if (!strokeDrawing_ || lock_.pointersDown() != 1) return;
    hooks_.strokePoint(pos);
}

void EditorGestures::strokeUp()
{
    if (!strokeDrawing_) return;
    strokeDrawing_ = false;
    hooks_.strokeEnd();
}

}  // namespace vrex
