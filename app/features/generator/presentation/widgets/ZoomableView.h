#pragma once

#include "core/widgets/controls/ZoomPanGeometry.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <optional>

class QNativeGestureEvent;
class QWheelEvent;

namespace vrex {

namespace zoomableViewMetrics {
inline constexpr double minScale = 0.8;
inline constexpr double maxScale = 6;
// Above this scale the view counts as zoomed in (a swipe then pans and never turns the page).
inline constexpr double zoomedAbove = 1.01;
// Ctrl + one wheel notch (120 units) zooms by this factor.
inline constexpr double wheelNotchZoom = 1.25;
// A plain wheel notch pans a zoomed child by this many pixels (touchpads give pixels themselves).
inline constexpr double wheelNotchPan = 60;
inline constexpr ZoomPanLimits limits{.minScale = minScale, .maxScale = maxScale, .boundaryMargin = 0};
}  // namespace zoomableViewMetrics

// Zoom and pan of one child that rests filling the view (a route photo): Ctrl+wheel, a touchpad
// pinch or two fingers (where a view inside takes touches) zoom about the pointer between 0.8 and 6; a drag of the mouse or one finger
// and the plain wheel move it while it is larger than the view. The child is laid out at its zoomed
// size. The view only watches the pointer (the child keeps its presses, taps and holds), and at
// rest it leaves every wheel turn to the views around it.
//
// When an interaction (a drag, a pinch, a wheel step) ends, onZoomed tells whether the view is
// zoomed in (its largest axis scale above 1.01); never while the interaction runs.
class ZoomableView : public QWidget {
    Q_OBJECT
public:
    ZoomableView(QWidget* child, std::function<void(bool)> onZoomed, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    QTransform transform() const { return transform_; }
    double scale() const;
    bool zoomedIn() const { return scale() > zoomableViewMetrics::zoomedAbove; }
    bool interacting() const { return pressed_ || pinching_ || !touches_.isEmpty(); }

    // As far as the limits allow; tells nobody (only interactions report).
    void setTransform(const QTransform& transform);
    // Back to rest, unzoomed (a new photo).
    void resetTransform() { setTransform(QTransform()); }
    void zoomBy(double factor, QPointF focus);
    void panBy(QPointF delta);

Q_SIGNALS:
    void transformChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void watch(QObject* object);
    void observeMouse(QEvent* event);
    void observeTouch(QEvent* event);
    bool handleGesture(QNativeGestureEvent* gesture);
    void placeChild();
    void interactionEnded();

    QPointer<QWidget> child_;
    std::function<void(bool)> onZoomed_;
    QTransform transform_;
    bool pressed_ = false;
    QPointF lastGlobal_;
    bool pinching_ = false;
    // The touch points down now (global positions), for one-finger pans and two-finger pinches.
    QHash<int, QPointF> touches_;
    QHash<int, QPointF> pressedTouches_;
};

}  // namespace vrex
