#pragma once

#include "platform/clock/Clock.h"

#include <QPoint>
#include <QPointF>

#include <chrono>
#include <functional>

namespace vrex {

class PageLock;

namespace editorGestureMetrics {
// Press and hold this long to pick a hold up.
inline constexpr std::chrono::milliseconds longPressDelay{500};
// Ctrl + one wheel notch (120 units) zooms by this factor.
inline constexpr double wheelNotchZoom = 1.25;
}  // namespace editorGestureMetrics

// What the pointer does on the photo editor, told apart from the view: a press let go where it
// began is a tap; a press held still for a moment picks up (then moves and drops) what lies under
// it; a press that travels pans, or with the lasso draws a stroke; Ctrl+wheel and a pinch zoom. The
// view answers the questions and carries the gestures out through the hooks; positions are the
// view's own. Every pointer down holds the page still (the page lock), and a press the page lock's
// watchdog forgot is over: its late release does nothing.
class EditorGestures {
public:
    struct Hooks {
        // Read at each event: whether a click edits (else it zooms), whether a drag draws a lasso
        // stroke, and whether a hold is being moved now.
        std::function<bool()> editable;
        std::function<bool()> lasso;
        std::function<bool()> moving;

        std::function<void(QPointF)> tap;
        // Held still: pick up at the press's place, follow the pointer, let go.
        std::function<void(QPointF)> holdStart;
        std::function<void(QPointF)> holdMove;
        std::function<void()> holdEnd;
        // A drag over a photo without the lasso, by so many pixels since the last move.
        std::function<void(QPointF delta)> pan;
        std::function<void(double factor, QPointF focus)> zoom;
        // The lasso stroke: begun (false: not at a place on the photo, no stroke), a further point,
        // finished by the release, dropped.
        std::function<bool(QPointF)> strokeStart;
        std::function<void(QPointF)> strokePoint;
        std::function<void()> strokeEnd;
        std::function<void()> strokeDropped;
    };

    // `lock`: the page lock of the view, told of every pointer; it must outlive this.
    EditorGestures(PageLock& lock, Hooks hooks);
    ~EditorGestures();
    EditorGestures(const EditorGestures&) = delete;
    EditorGestures& operator=(const EditorGestures&) = delete;

    void press(QPointF pos);
    void move(QPointF pos);
    void release(QPointF pos);
    // Ctrl+wheel zooms about the pointer (not while a hold is moved); false: the page has the wheel.
    bool wheel(QPointF pos, QPoint angleDelta, bool control);
    // A touchpad pinch: its start drops a stroke under way (two fingers zoom, they do not draw).
    void pinchBegin();
    void pinchZoom(double value, QPointF focus);
    void pinchEnd();

    // The stroke under way is dropped (its hook told when one was drawn or shown).
    void dropStroke();
    // A hold being moved was put back: the press goes on without it (a release is then no tap).
    void holdDropped();

    bool pressed() const { return pressActive_; }
    bool holding() const { return longPressFired_; }
    bool drawing() const { return strokeDrawing_; }
    bool pinching() const { return pinching_; }

private:
    void forgetPress();
    void strokeDown(QPointF pos);
    void strokeMove(QPointF pos);
    void strokeUp();

    PageLock& lock_;
    Hooks hooks_;
    bool pressActive_ = false;
    bool pressMoved_ = false;
    bool longPressFired_ = false;
    bool strokeDrawing_ = false;
    bool pinching_ = false;
    QPointF pressPos_;
    QPointF lastPos_;
    clock::TimerHandle longPressTimer_;
};

}  // namespace vrex
