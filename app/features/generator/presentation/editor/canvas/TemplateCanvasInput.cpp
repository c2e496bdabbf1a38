// The canvas's pointer input: mouse, wheel, trackpad pinch and touch, turned into the state's taps,
// long-press moves, strokes, zoom and pan.
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/canvas/CanvasGeometry.h"
#include "features/generator/presentation/editor/canvas/TemplateCanvas.h"
#include "features/generator/presentation/editor/canvas/TemplateHandles.h"

#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace vrex {

namespace {

// A wheel notch (120) zooms by about a fifth and pans by 40 pixels.
constexpr double kCanvasWheelZoomBase = 1.0015;
constexpr double kCanvasWheelPanPerUnit = 1.0 / 3.0;

}  // namespace

// Serves both the click catcher and touch. longPressed_ outlives pointerUp and is cleared only by
// the next pointerDown, so a click reported after the release is still recognised as the end of a
// move. Points off the photo give no box point and are dropped.
void TemplateCanvas::onTapAt(QPointF canvasPoint)
{
    // A press that grabbed a hold ends the move, not in a tap.
    if (longPressed_) return;
    const std::optional<QPointF> box =
        canvasGeometry::photoBoxPoint(canvasPoint, state_.canvasTransform(), state_.photoRect());
    if (box) state_.tap(*box, photoBox());
}

void TemplateCanvas::pointerDown(QPointF canvasPoint)
{
    pressAt_ = lastAt_ = canvasPoint;
    longPressed_ = false;
    longPressTimer_.cancel();
    const std::optional<QPointF> box =
        canvasGeometry::photoBoxPoint(canvasPoint, state_.canvasTransform(), state_.photoRect());
    if (state_.strokeLive()) {
        // Strokes start on the photo; panning stays off while they may be drawn.
        drag_ = box ? Drag::stroke : Drag::none;
        if (box) state_.strokeDown(*box, photoBox());
        return;
    }
    // A press beside the photo is pending too, so a pan can start there; only the long press needs
    // a point on the photo.
    drag_ = Drag::pending;
    if (box && state_.longPressLive()) {
        longPressTimer_ = clock::Clock::current().singleShot(kLongPress, [this] { onLongPress(); });
    }
}

void TemplateCanvas::onLongPress()
{
    // The state may have changed while the timer ran, so both conditions are checked again.
    if (drag_ != Drag::pending || !state_.longPressLive()) return;
    const std::optional<QPointF> box =
        canvasGeometry::photoBoxPoint(pressAt_, state_.canvasTransform(), state_.photoRect());
    if (!box) return;
    state_.grabHold(*box, photoBox());
    // When nothing was grabbed the press stays pending: its release can still be a tap and further
    // movement a pan.
    if (!state_.movingHold()) return;
    longPressed_ = true;
    drag_ = Drag::moving;
}

void TemplateCanvas::pointerMove(QPointF canvasPoint)
{
    // Unclamped, so a stroke or a moved hold still gets positions when the pointer leaves the
    // photo.
    const QPointF box = canvasGeometry::photoBoxPointUnclamped(canvasPoint, state_.canvasTransform(), state_.photoRect());
    switch (drag_) {
    case Drag::stroke:
        state_.strokeMove(box, photoBox());
        break;
    case Drag::pending:
        if (QLineF(canvasPoint, pressAt_).length() > kPanSlopPx) {
            longPressTimer_.cancel();
            drag_ = Drag::pan;
            // lastAt_ follows the pointer while the press is pending, so the photo does not jump
            // by the slop. Pressed at x 100 and moved to 106, then 110: the first move is 6 and
            // does nothing, the second is 10 from the press and pans by 4.
            panBy(canvasPoint - lastAt_);
        }
        break;
    case Drag::pan:
        panBy(canvasPoint - lastAt_);
        break;
    case Drag::moving:
        state_.moveHold(box, photoBox());
        break;
    case Drag::none:
        break;
    }
    lastAt_ = canvasPoint;
}

void TemplateCanvas::pointerUp()
{
    longPressTimer_.cancel();
    // Cleared before the state is told, because a state change raised by these calls runs
    // onStateChanged, which reads drag_.
    const Drag ended = std::exchange(drag_, Drag::none);
    if (ended == Drag::stroke) state_.strokeUp();
    if (ended == Drag::moving) state_.dropHold();
}

void TemplateCanvas::mousePressEvent(QMouseEvent* event)
{
    // button() is the one that changed and buttons() all that are down, so this lets through only
    // a left press with no other button held.
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton) {
        // Another button spoils what the first one started.
        if (drag_ != Drag::none) pointerUp();
        return;
    }
    pointerDown(event->position());
}

void TemplateCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) return;
    pointerMove(event->position());
}

void TemplateCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // If another button already ended the gesture, drag_ is none and this only cancels the timer.
    pointerUp();
}

void TemplateCanvas::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // As a power, equal turns cancel out: 120 units give about 1.197 and -120 about 0.835,
        // whose product is 1 unless a zoom limit cuts in.
        zoomBy(std::pow(kCanvasWheelZoomBase, event->angleDelta().y()), event->position());
    } else {
        // Devices that report pixels pan by exactly those; the others go by wheel angle.
        const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                             : QPointF(event->angleDelta()) * kCanvasWheelPanPerUnit;
        panBy(delta);
    }
    event->accept();
}

bool TemplateCanvas::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return touchEvent(static_cast<QTouchEvent*>(event));
    case QEvent::NativeGesture: {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is a change in scale, so 0.1 zooms by 1.1.
            zoomBy(1 + gesture->value(), gesture->position());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

// The first finger takes the same pointer path as the mouse, and a second one turns the gesture
// into a pinch. Presses are handled before movement and releases last, so touchIds_ is up to date
// when the finger count picks between pinch and drag.
bool TemplateCanvas::touchEvent(QTouchEvent* event)
{
    if (event->type() == QEvent::TouchCancel) {
        if (touchStroke_) {
            // One call for each finger still down, matching the strokeDown that each of them sent.
            for (qsizetype i = 0; i < touchIds_.size(); ++i) state_.strokeUp();
        } else if (drag_ == Drag::moving) {
            state_.dropHold();
        }
        longPressTimer_.cancel();
        touchIds_.clear();
        touchStroke_ = false;
        pinchDistance_.reset();
        drag_ = Drag::none;
        return true;
    }
    // A finger on a handle drives the handle (as a mouse drag) rather than the canvas.
    if (event->type() == QEvent::TouchBegin && !event->points().isEmpty() && handles_->isVisible()
        && handles_->handleAt(event->points().first().position())) {
        // Qt by default turns a touch nobody accepted into mouse events. Only the first touch is
        // tested, so a later finger landing on a handle still pinches.
        event->ignore();
        return true;
    }
    const QList<QEventPoint>& points = event->points();
    for (const QEventPoint& point : points) {
        if (point.state() != QEventPoint::Pressed) continue;
        touchIds_.insert(point.id());
        if (touchIds_.size() == 1) {
            touchTapSpoiled_ = false;
            pointerDown(point.position());
            touchStroke_ = drag_ == Drag::stroke;
        } else {
            // Stays set until the next first finger, so lifting the fingers after a pinch is no
            // tap.
            touchTapSpoiled_ = true;
            longPressTimer_.cancel();
            // A second finger drops a stroke being drawn.
            if (touchStroke_) state_.strokeDown(point.position(), photoBox());
            // A hold being moved is kept and follows again once one finger is left. After a pan or
            // a pending press, the remaining finger does nothing until all are lifted.
            if (drag_ == Drag::pending || drag_ == Drag::pan) drag_ = Drag::none;
            pinchDistance_.reset();
        }
    }
    if (touchIds_.size() >= 2 && points.size() >= 2) {
        const QPointF a = points[0].position();
        const QPointF b = points[1].position();
        const double distance = QLineF(a, b).length();
        const QPointF centre = (a + b) / 2;
        // The first event of a pair only records distance and centre. From then on each event is
        // measured against the last: fingers going from 200 to 250 pixels apart zoom by 1.25, and
        // the shift of their centre pans, except during a stroke.
        if (pinchDistance_ && *pinchDistance_ > 0) {
            zoomBy(distance / *pinchDistance_, centre);
            if (!touchStroke_) panBy(centre - pinchCentre_);
        }
        pinchDistance_ = distance;
        pinchCentre_ = centre;
    } else if (touchIds_.size() == 1) {
        for (const QEventPoint& point : points) {
            if (point.state() != QEventPoint::Updated || !touchIds_.contains(point.id())) continue;
            if (QLineF(point.position(), pressAt_).length() > kTouchTapSlopPx) touchTapSpoiled_ = true;
            pointerMove(point.position());
        }
    }
    for (const QEventPoint& point : points) {
        // remove() is false for a finger that was never recorded or is already gone, so each one
        // is released once.
        if (point.state() != QEventPoint::Released || !touchIds_.remove(point.id())) continue;
        if (touchStroke_) {
            state_.strokeUp();
            if (touchIds_.isEmpty()) {
                touchStroke_ = false;
                drag_ = Drag::none;
            }
            continue;
        }
        if (!touchIds_.isEmpty()) continue;
        // A touch tap counts where the finger was lifted.
        const bool tapped = !touchTapSpoiled_ && drag_ != Drag::moving && drag_ != Drag::pan;
        // This resets drag_, so whether the touch was a tap has to be settled before it.
        pointerUp();
        pinchDistance_.reset();
        if (tapped) onTapAt(point.position());
    }
    // Accepting keeps the rest of the touch coming here and stops Qt from also making mouse events
    // of it, which would run the same press twice.
    event->accept();
    return true;
}

}  // namespace vrex
