#pragma once

#include "core/widgets/controls/ZoomPanGeometry.h"

#include <QPointF>
#include <QPointer>
#include <QTransform>
#include <QWidget>

class QNativeGestureEvent;
class QWheelEvent;

namespace vrex {

namespace zoomPanMetrics {
// Ctrl + one wheel notch (120 units) zooms by this factor; + and − by the key step.
inline constexpr double wheelNotchZoom = 1.25;
inline constexpr double keyZoomStep = 1.5;
// An arrow key pans a zoomed child by this many pixels.
inline constexpr double keyPanStep = 48;
// A plain wheel notch pans a zoomed child by this many pixels (touchpads give pixels themselves).
inline constexpr double wheelNotchPan = 60;
}  // namespace zoomPanMetrics

// Holds one child that rests filling the view and lets the user zoom into it and move it about:
// Ctrl+wheel and a touchpad pinch zoom about the pointer, + and − zoom in steps about the centre, 0
// goes back to rest; while zoomed, a drag, the plain wheel or a two-finger scroll and the arrow keys
// move it, never further than the limits' margin. The child is laid out at its zoomed size, so it
// draws itself sharp at every scale.
//
// It only watches the pointer (the child and everything in it get every press, move and release),
// and at rest it does nothing with them: a click, a hold or a tap on the child works as without it.
// Keys and wheel turns it does not use (arrows and the plain wheel at rest) go on to its parents.
//
//     auto* zoom = new ZoomPanView(photo, {.minScale = 1, .maxScale = 8, .boundaryMargin = 260});
//     connect(zoom, &ZoomPanView::transformChanged, this, [this] { ... });
class ZoomPanView : public QWidget {
    Q_OBJECT
public:
    ZoomPanView(QWidget* child, ZoomPanLimits limits, QWidget* parent = nullptr);
    ~ZoomPanView() override;

    QWidget* child() const { return child_; }
    const ZoomPanLimits& limits() const { return limits_; }

    // The child's point q shows at q × scale + translation.
    QTransform transform() const { return transform_; }
    double scale() const { return zoomPanScaleOf(transform_); }
    bool isZoomed() const { return zoomPanIsZoomed(transform_, limits_); }
    // A drag is moving the child now.
    bool isPanning() const { return panning_; }

    // Takes the transform as far as the limits allow.
    void setTransform(const QTransform& transform);
    // Back to rest: the lowest scale, nothing moved.
    void resetTransform();
    // Zooms by the factor about a point of the view.
    void zoomBy(double factor, QPointF focus);
    void panBy(QPointF delta);

Q_SIGNALS:
    void transformChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void watch(QObject* object);
    // Feeds a mouse event seen anywhere inside to the drag; never takes it.
    void observeMouse(QEvent* event);
    bool handleGesture(QNativeGestureEvent* gesture);
    // Ctrl+wheel zooms about the pointer; a zoomed child moves. False: the wheel goes on.
    bool handleWheel(QWheelEvent* event);
    void placeChild();
    void updateCursor();

    QPointer<QWidget> child_;
    ZoomPanLimits limits_;
    QTransform transform_;
    bool pressed_ = false;
    bool panning_ = false;
    QPointF pressGlobal_;
    QPointF lastGlobal_;
};

}  // namespace vrex
