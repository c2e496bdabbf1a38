#pragma once

#include "core/widgets/WidgetTreeWatch.h"
#include "core/widgets/controls/LeftPressTracker.h"
#include "core/widgets/controls/ZoomPanGeometry.h"

#include <QHash>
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

// What differs between the places that zoom and pan a child.
struct ZoomPanOptions {
    // + and − zoom in steps about the centre, 0 goes back to rest and the arrows move a zoomed child
    // while the view has the focus. Off, the view takes no focus and every key goes on to the page.
    bool keys = true;
};

// Holds one child that rests filling the view and lets the user zoom into it and move it about:
// Ctrl+wheel, a touchpad pinch and two fingers (on a child that takes touches) zoom about the
// pointer, a touchpad's double tap zooms in twice or back to rest, and with the keys + and − zoom
// in steps about the centre and 0 goes back to rest; while zoomed in (larger than at rest), a drag
// of the mouse or of one finger, the plain wheel or a two-finger scroll and the arrow keys move
// it, never further than the limits' margin. The child is laid out at its zoomed size (the pixels
// it covers), so it draws itself sharp at every scale; below its resting size it stays centred.
//
// It only watches the pointer (the child and everything in it get every press, move and release),
// and at rest it does nothing with them: a click, a hold or a tap on the child works as without it.
// Keys and wheel turns it does not use (arrows and the plain wheel at rest) go on to its parents.
// Each interaction that ends (a press let go, a pinch, the fingers lifted, a wheel step) is
// told by `interactionEnded`, never while it runs.
//
//     auto* zoom = new ZoomPanView(photo, {.minScale = 1, .maxScale = 8, .boundaryMargin = 260});
//     connect(zoom, &ZoomPanView::transformChanged, this, [this] { ... });
class ZoomPanView : public QWidget {
    Q_OBJECT
public:
    ZoomPanView(QWidget* child, ZoomPanLimits limits, QWidget* parent = nullptr);
    ZoomPanView(QWidget* child, ZoomPanLimits limits, ZoomPanOptions options, QWidget* parent = nullptr);
    ~ZoomPanView() override;

    QWidget* child() const { return child_; }
    const ZoomPanLimits& limits() const { return limits_; }
    const ZoomPanOptions& options() const { return options_; }

    // The child's point q shows at q × scale + translation.
    QTransform transform() const { return transform_; }
    double scale() const { return zoomPanScaleOf(transform_); }
    // Larger than at rest (where the child fills the view): drags and the wheel move it.
    bool isZoomed() const { return zoomPanIsZoomed(transform_, limits_); }
    // A drag is moving the child now.
    bool isPanning() const { return panning_; }
    // A press, a pinch or touches are under way.
    bool interacting() const { return press_.pressed() || pinching_ || !touches_.isEmpty(); }

    // Takes the transform as far as the limits allow.
    void setTransform(const QTransform& transform);
    // Back to rest: nothing zoomed, nothing moved.
    void resetTransform();
    // Zooms by the factor about a point of the view.
    void zoomBy(double factor, QPointF focus);
    void panBy(QPointF delta);

Q_SIGNALS:
    void transformChanged();
    void interactionEnded();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // An event of the child or of anything in it, on its way there.
    bool observeChild(QEvent* event);
    // Feeds a mouse event seen anywhere inside to the drag; never takes it.
    void observeMouse(QEvent* event);
    // Touch points on a child that takes touches: two zoom about their middle, one moves it.
    void observeTouch(QEvent* event);
    bool handleGesture(QNativeGestureEvent* gesture);
    // Ctrl+wheel zooms about the pointer; a zoomed child moves. False: the wheel goes on.
    bool handleWheel(QWheelEvent* event);
    void placeChild();
    void updateCursor();

    QPointer<QWidget> child_;
    ZoomPanLimits limits_;
    ZoomPanOptions options_;
    QTransform transform_;
    LeftPressTracker press_;
    bool panning_ = false;
    bool pinching_ = false;
    // Where the pointer was when the child last moved with it.
    QPointF lastGlobal_;
    // The touch points down now (global positions), and those pressed but not yet moved (a touch
    // no view takes comes again as the mouse).
    QHash<int, QPointF> touches_;
    QHash<int, QPointF> pressedTouches_;
    WidgetTreeWatch childWatch_{[this](QObject*, QEvent* event) { return observeChild(event); }};
};

}  // namespace vrex
