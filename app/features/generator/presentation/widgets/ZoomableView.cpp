#include "features/generator/presentation/widgets/ZoomableView.h"

#include "core/holds/editor/EditorZoom.h"

#include <QChildEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace vrex {

namespace zoomView = zoomableViewMetrics;

ZoomableView::ZoomableView(QWidget* child, std::function<void(bool)> onZoomed, QWidget* parent)
    : QWidget(parent), child_(child), onZoomed_(std::move(onZoomed))
{
    setObjectName(QStringLiteral("zoomableView"));
    if (child_) child_->setParent(this);
    watch(this);
    placeChild();
}

double ZoomableView::scale() const { return editorScaleOf(transform_); }

void ZoomableView::setTransform(const QTransform& transform)
{
    const QTransform next = keepInside(transform, size(), zoomView::limits);
    if (next == transform_) return;
    transform_ = next;
    placeChild();
    Q_EMIT transformChanged();
}

void ZoomableView::zoomBy(double factor, QPointF focus)
{
    setTransform(zoomAbout(transform_, factor, focus, size(), zoomView::limits));
}

void ZoomableView::panBy(QPointF delta) { setTransform(vrex::panBy(transform_, delta, size(), zoomView::limits)); }

void ZoomableView::placeChild()
{
    if (!child_) return;
    child_->setGeometry(transform_.mapRect(QRectF(QPointF(), QSizeF(size()))).toAlignedRect());
}

void ZoomableView::resizeEvent(QResizeEvent*)
{
    // A new size keeps the scale; the pan is limited again.
    transform_ = keepInside(transform_, size(), zoomView::limits);
    placeChild();
}

void ZoomableView::interactionEnded()
{
    if (onZoomed_) onZoomed_(zoomedIn());
}

void ZoomableView::watch(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType()) watch(child);
    }
}

bool ZoomableView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject* added = static_cast<QChildEvent*>(event)->child();
        if (added->isWidgetType()) watch(added);
        break;
    }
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
    case QEvent::NativeGesture:
        // The child's own pinches are the view's too; it handles them once, here or in event().
        if (watched != this && handleGesture(static_cast<QNativeGestureEvent*>(event))) {
            // Taken: not handed on to the parents (this view among them).
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void ZoomableView::observeMouse(QEvent* event)
{
    // A touch no view took comes as the mouse: one finger pans like it.
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = mouse->globalPosition();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press seen twice (a child's, then its parent's) starts one drag.
        if (mouse->button() != Qt::LeftButton || pressed_) return;
        pressed_ = true;
        lastGlobal_ = at;
        break;
    case QEvent::MouseMove:
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton)) return;
        if (scale() > 1) panBy(at - lastGlobal_);
        lastGlobal_ = at;
        break;
    default:
        if (mouse->button() != Qt::LeftButton || !pressed_) return;
        pressed_ = false;
        interactionEnded();
        break;
    }
}

void ZoomableView::observeTouch(QEvent* event)
{
    auto* touch = static_cast<QTouchEvent*>(event);
    const bool had = !touches_.isEmpty();
    if (event->type() == QEvent::TouchCancel) {
        touches_.clear();
        pressedTouches_.clear();
        if (had) interactionEnded();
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
    } else if (before.size() == 1 && touches_.size() == 1 && before.keys() == touches_.keys() && scale() > 1) {
        panBy(touches_.begin().value() - before.begin().value());
    }
    if ((had || !before.isEmpty()) && touches_.isEmpty()) interactionEnded();
}

bool ZoomableView::handleGesture(QNativeGestureEvent* gesture)
{
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
        pinching_ = true;
        return true;
    case Qt::ZoomNativeGesture:
        // Some platforms send no begin.
        pinching_ = true;
        zoomBy(1 + gesture->value(), mapFromGlobal(gesture->globalPosition()));
        return true;
    case Qt::EndNativeGesture:
        if (!pinching_) return false;
        pinching_ = false;
        interactionEnded();
        return true;
    default:
        return false;
    }
}

bool ZoomableView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture && handleGesture(static_cast<QNativeGestureEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ZoomableView::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    const QPoint pixel = event->pixelDelta();
    const bool running = event->phase() == Qt::ScrollBegin || event->phase() == Qt::ScrollUpdate ||
                         event->phase() == Qt::ScrollMomentum;
    if (event->modifiers() & Qt::ControlModifier) {
        const double notches = (pixel.isNull() ? angle.y() : pixel.y() * 4.0) / 120.0;
        zoomBy(std::pow(zoomView::wheelNotchZoom, notches), event->position());
        if (!running) interactionEnded();
        event->accept();
        return;
    }
    // At rest the wheel is the page's (and a sideways one turns it).
    if (!(scale() > 1)) {
        event->ignore();
        return;
    }
    const QPointF delta = !pixel.isNull() ? QPointF(pixel) : QPointF(angle) / 120.0 * zoomView::wheelNotchPan;
    panBy(delta);
    if (!running) interactionEnded();
    event->accept();
}

}  // namespace vrex
