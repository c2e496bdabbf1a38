#include "core/widgets/controls/ZoomPanView.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLineF>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace vrex {

ZoomPanView::ZoomPanView(QWidget* child, ZoomPanLimits limits, QWidget* parent)
    : ZoomPanView(child, limits, ZoomPanOptions{}, parent)
{
}

ZoomPanView::ZoomPanView(QWidget* child, ZoomPanLimits limits, ZoomPanOptions options, QWidget* parent)
    : QWidget(parent), child_(child), limits_(limits), options_(options)
{
    setFocusPolicy(options_.keys ? Qt::StrongFocus : Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    transform_ = zoomPanClamped(QTransform(), QSizeF(size()), limits_);
    if (child_) {
        child_->setParent(this);
        childWatch_.watch(child_);
        child_->show();
    }
    placeChild();
}

ZoomPanView::~ZoomPanView() = default;

void ZoomPanView::setTransform(const QTransform& transform)
{
    const QTransform next = zoomPanClamped(transform, QSizeF(size()), limits_);
    if (next == transform_) return;
    transform_ = next;
    placeChild();
    updateCursor();
    Q_EMIT transformChanged();
}

void ZoomPanView::resetTransform()
{
    press_.reset();
    panning_ = false;
    setTransform(QTransform());
}

void ZoomPanView::zoomBy(double factor, QPointF focus)
{
    setTransform(zoomPanAbout(transform_, factor, focus, QSizeF(size()), limits_));
}

void ZoomPanView::panBy(QPointF delta)
{
    setTransform(zoomPanMovedBy(transform_, delta, QSizeF(size()), limits_));
}

void ZoomPanView::placeChild()
{
    if (!child_) return;
    // Every pixel the zoomed child covers, so no edge of the view is left uncovered.
    child_->setGeometry(transform_.mapRect(QRectF(QPointF(), QSizeF(size()))).toAlignedRect());
}

void ZoomPanView::updateCursor()
{
    if (panning_) {
        setCursor(Qt::ClosedHandCursor);
    } else if (isZoomed()) {
        setCursor(Qt::OpenHandCursor);
    } else {
        unsetCursor();
    }
}

void ZoomPanView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The same zoom in the new box, kept within the limits.
    const QTransform next = zoomPanClamped(transform_, QSizeF(size()), limits_);
    const bool changed = next != transform_;
    transform_ = next;
    placeChild();
    if (changed) Q_EMIT transformChanged();
}

void ZoomPanView::observeMouse(QEvent* event)
{
    // A touch no view took comes as the mouse: one finger moves the child like it.
    switch (press_.see(event)) {
    case LeftPressTracker::Step::pressed:
        panning_ = false;
        lastGlobal_ = press_.at();
        return;
    case LeftPressTracker::Step::moved: {
        const QPointF at = press_.at();
        if (!panning_) {
            // Only a zoomed child is dragged; at rest the press is the child's alone.
            if (!isZoomed() || QLineF(at, press_.pressAt()).length() < QApplication::startDragDistance()) return;
            panning_ = true;
            updateCursor();
        }
        const QPointF delta = at - lastGlobal_;
        lastGlobal_ = at;
        if (!delta.isNull()) panBy(delta);
        return;
    }
    case LeftPressTracker::Step::released:
        if (panning_) {
            panning_ = false;
            updateCursor();
        }
        Q_EMIT interactionEnded();
        return;
    case LeftPressTracker::Step::none:
        return;
    }
}

void ZoomPanView::observeTouch(QEvent* event)
{
    auto* touch = static_cast<QTouchEvent*>(event);
    const bool had = !touches_.isEmpty();
    if (event->type() == QEvent::TouchCancel) {
        touches_.clear();
        pressedTouches_.clear();
        if (had) Q_EMIT interactionEnded();
        return;
    }
    // A touch counts once more of it arrives: one that no view takes comes again as the mouse.
    for (const QEventPoint& point : touch->points()) {
        if (point.state() == QEventPoint::Pressed) {
            pressedTouches_.insert(point.id(), point.globalPosition());
        } else if (pressedTouches_.contains(point.id())) {
            touches_.insert(point.id(), pressedTouches_.take(point.id()));
        }
    }
    const QHash<int, QPointF> before = touches_;
    for (const QEventPoint& point : touch->points()) {
        if (!touches_.contains(point.id())) continue;
        if (point.state() == QEventPoint::Released) touches_.remove(point.id());
        else touches_.insert(point.id(), point.globalPosition());
    }
    // Two fingers zoom about their middle by how far apart they moved and move with it; one pans.
    if (before.size() == 2 && touches_.size() == 2) {
        const QList<int> ids = touches_.keys();
        const double was = QLineF(before[ids[0]], before[ids[1]]).length();
        const double now = QLineF(touches_[ids[0]], touches_[ids[1]]).length();
        const QPointF middle = (touches_[ids[0]] + touches_[ids[1]]) / 2;
        const QPointF wasMiddle = (before[ids[0]] + before[ids[1]]) / 2;
        if (was > 0 && now > 0) zoomBy(now / was, mapFromGlobal(middle));
        panBy(middle - wasMiddle);
    } else if (before.size() == 1 && touches_.size() == 1 && before.keys() == touches_.keys() && isZoomed()) {
        panBy(touches_.begin().value() - before.begin().value());
    }
    if ((had || !before.isEmpty()) && touches_.isEmpty()) Q_EMIT interactionEnded();
}

bool ZoomPanView::handleGesture(QNativeGestureEvent* gesture)
{
    const QPointF at = mapFromGlobal(gesture->globalPosition());
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
        pinching_ = true;
        return true;
    case Qt::ZoomNativeGesture:
        // Some platforms send no begin.
        pinching_ = true;
        zoomBy(1 + gesture->value(), at);
        return true;
    case Qt::SmartZoomNativeGesture:
        if (isZoomed()) {
            resetTransform();
        } else {
            zoomBy(2, at);
        }
        Q_EMIT interactionEnded();
        return true;
    case Qt::EndNativeGesture:
        if (pinching_) {
            pinching_ = false;
            Q_EMIT interactionEnded();
        }
        return true;
    default:
        return false;
    }
}

bool ZoomPanView::event(QEvent* event)
{
    // Presses beside the child (or that nothing in it took).
    observeMouse(event);
    switch (event->type()) {
    case QEvent::ChildAdded:
        childWatch_.watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::NativeGesture:
        if (handleGesture(static_cast<QNativeGestureEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        observeTouch(event);
        break;
    case QEvent::Hide:
        press_.reset();
        panning_ = false;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool ZoomPanView::observeChild(QEvent* event)
{
    observeMouse(event);
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        observeTouch(event);
        return false;
    case QEvent::NativeGesture:
        // A pinch over the child zooms the view, wherever in the child it began.
        if (handleGesture(static_cast<QNativeGestureEvent*>(event))) {
            // Taken: it goes no further up.
            event->accept();
            return true;
        }
        return false;
    case QEvent::Wheel:
        // Ctrl+wheel, and any wheel while zoomed, is the view's wherever in the child it turns;
        // the plain wheel at rest goes on as if the view were not there.
        if (handleWheel(static_cast<QWheelEvent*>(event))) {
            event->accept();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool ZoomPanView::handleWheel(QWheelEvent* event)
{
    using namespace zoomPanMetrics;
    // A touchpad's scroll under way ends only with its last step.
    const Qt::ScrollPhase phase = event->phase();
    const bool running = phase == Qt::ScrollBegin || phase == Qt::ScrollUpdate || phase == Qt::ScrollMomentum;
    if (event->modifiers() & Qt::ControlModifier) {
        const QPointF at = mapFromGlobal(event->globalPosition());
        const double notches = event->angleDelta().y() / 120.0;
        if (notches != 0) zoomBy(std::pow(wheelNotchZoom, notches), at);
        if (!running) Q_EMIT interactionEnded();
        return true;
    }
    if (!isZoomed()) return false;
    const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                         : QPointF(event->angleDelta()) / 120.0 * wheelNotchPan;
    panBy(delta);
    if (!running) Q_EMIT interactionEnded();
    return true;
}

void ZoomPanView::wheelEvent(QWheelEvent* event)
{
    // At rest the plain wheel is the page's.
    event->setAccepted(handleWheel(event));
}

void ZoomPanView::keyPressEvent(QKeyEvent* event)
{
    using namespace zoomPanMetrics;
    if (!options_.keys) {
        event->ignore();
        return;
    }
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(keyZoomStep, centre);
        event->accept();
        return;
    case Qt::Key_Minus:
        zoomBy(1 / keyZoomStep, centre);
        event->accept();
        return;
    case Qt::Key_0:
        resetTransform();
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!isZoomed()) break;
        const double step = keyPanStep;
        // The arrow shows more of that side: the child moves the other way.
        const QPointF delta = event->key() == Qt::Key_Left    ? QPointF(step, 0)
                              : event->key() == Qt::Key_Right ? QPointF(-step, 0)
                              : event->key() == Qt::Key_Up    ? QPointF(0, step)
                                                              : QPointF(0, -step);
        panBy(delta);
        event->accept();
        return;
    }
    default:
        break;
    }
    event->ignore();
}

}  // namespace vrex
