#pragma once

#include "core/holds/editor/EditorFrame.h"
#include "core/holds/editor/EditorGestures.h"
#include "core/holds/editor/HoldEditing.h"
#include "core/holds/editor/PageLock.h"
#include "core/routes/RoutePoint.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/clock/Clock.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNativeGestureEvent;
class QWheelEvent;

namespace vrex {

class ImageSource;
class KeyTapDetector;
class PhotoCropButton;
class PhotoEditorStage;
class PhotoEnhance;
class PhotoLookButton;
class PhotoRouteEditorController;

namespace photoRouteEditorMetrics {
inline constexpr double radius = 20;
// The placeholder's aspect before the photo's size is known.
inline constexpr double placeholderAspect = 4.0 / 3.0;
inline constexpr double placeholderOpacity = 0.12;
inline constexpr double spinnerSize = 28;
inline constexpr double spinnerStroke = 2;
inline constexpr int buttonInset = 8;
inline constexpr int photoLookSize = 36;
// Room around the photo for the focus ring (2 px out, 2 px wide).
inline constexpr int ringRoom = 4;
inline constexpr double ringGap = 2;
inline constexpr double ringWidth = 2;
// Press and hold this long to pick a hold up (the gestures' rule).
using editorGestureMetrics::longPressDelay;
// A pointer whose release never came is forgotten this long after its last event (the page lock's).
using pageLockMetrics::pointerWatchdog;
// The layers are drawn sharp again once the zoom has been still this long.
inline constexpr std::chrono::milliseconds settleDelay{150};
// Ctrl + one wheel notch (120 units) zooms by this factor (the gestures' rule).
using editorGestureMetrics::wheelNotchZoom;
// An arrow key pans a zoomed photo this far.
inline constexpr double keyPan = 40;
inline constexpr std::chrono::milliseconds spinnerFrame{50};
}  // namespace photoRouteEditorMetrics

// What the host gives the editor; it passes a new set on every change (setParams).
struct PhotoRouteEditorParams {
    // The photo: a local file, else the url of an uploaded one.
    std::optional<QString> file;
    std::optional<QString> url;
    // Not owned; the host keeps it for as long as the screen.
    PhotoRouteEditorController* controller = nullptr;
    // False while the loupe tool is chosen: a click then zooms instead of editing.
    bool editable = true;
    bool lasso = false;
    // The crop button's action; none hides the button.
    std::function<QCoro::Task<>()> onCrop;
    // The holds of this photo, as the host keeps them (never changed here).
    QList<RoutePoint> points;
    HoldType holdType = HoldType::movement;
    HoldMarkerSize markerSize = HoldMarkerSize::medium;
    // Receives the new hold list after every edit (new holds carry photo index 0).
    std::function<void(QList<RoutePoint>)> onChanged;
};

// The view in which a route setter edits the holds of one photo: the photo at its own aspect ratio,
// corners rounded by 20, under the veil of the photo look, the detected holds, the lasso being drawn
// and the holds. A click adds, re-types or removes a hold or adopts a detected one; press and hold
// then drag moves a hold under a magnifier; with the lasso a drag draws a hold's outline; Ctrl+wheel
// or a touchpad pinch zooms (1 to 6) about the pointer and a drag pans a zoomed photo. Over the
// photo: the photo look button, undo, reset zoom and crop.
//
// Keys while focused: Ctrl+Z (and the Edit menu's Undo, which calls undo()) undoes; "+" or "="
// steps the zoom; "0" resets it; "O" shows or hides the holds; the arrows pan a zoomed photo;
// Escape drops a lasso stroke or a hold being moved, else resets the zoom (back does too while
// zoomed). While the button is held the page around does not scroll.
//
// The holds are never kept here: every edit hands a new list to onChanged and the host passes it
// back in the params. Another photo in setParams starts afresh (zoom, undo, size).
class PhotoRouteEditor : public QWidget {
    Q_OBJECT
public:
    explicit PhotoRouteEditor(PhotoRouteEditorParams params, QWidget* parent = nullptr);
    ~PhotoRouteEditor() override;

    void setParams(PhotoRouteEditorParams params);
    const PhotoRouteEditorParams& params() const { return params_; }

    // The photo's pixel size once decoded (none: the placeholder shows).
    std::optional<QSize> imageSize() const { return imageSize_; }
    // The photo's box in this widget (empty before the size is known).
    QRect photoRect() const;
    QTransform transform() const { return transform_.value(); }
    void setTransform(const QTransform& transform);
    double scale() const;
    bool zoomed() const { return zoomed_; }
    bool overlayVisible() const { return overlayVisible_; }
    bool overlapsShown() const { return showOverlaps_; }
    const QList<int>& overlapping() const { return overlapping_; }
    qsizetype undoDepth() const { return undoStack_.size(); }
    std::optional<int> dragIndex() const { return dragIndex_; }
    std::optional<QPointF> magnifierAt() const { return magnifierAt_; }
    const std::optional<QList<double>>& stroke() const { return stroke_.value(); }
    bool pageLocked() const { return pageLock_.holdsPage(); }
    int pointersDown() const { return pageLock_.pointersDown(); }
    // The holds as drawn now (the moved one in place).
    const QList<RoutePoint>& displayPoints() const { return displayPoints_; }
    const EditorFrame& frame() const { return frame_; }
    // Whether the layers on screen are drawn at the current zoom.
    bool layersSharp() const;
    // Whether the photo look's saturated photo is still being made: the photo drawn changes once it is.
    bool photoLookPending() const;

    QWidget* stage() const;
    KeyTapDetector* undoButton() const { return undoButton_; }
    KeyTapDetector* resetZoomButton() const { return resetButton_; }
    PhotoCropButton* cropButton() const { return cropButton_; }
    PhotoLookButton* photoLookButton() const { return photoLookButton_; }

    // The newest edit undone (nothing with none left).
    Q_INVOKABLE void undo();
    Q_INVOKABLE void resetZoom();
    // The next zoom step about the photo's top left corner.
    Q_INVOKABLE void stepZoom();
    Q_INVOKABLE void toggleOverlay();
    Q_INVOKABLE void toggleOverlaps();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class PhotoEditorStage;

    // Photo and life.
    QString sourceKey() const;
    void attachController();
    void detachController();
    void bindController();
    void loadImageSize();
    void refresh();
    void pushStatus();
    void layoutStage();
    void placeButtons();
    void updateDisplayPoints();
    std::optional<ScannedHolds> shownScan() const;
    EditorScene scene() const;
    QSizeF boxSize() const;
    void onTransformChanged();
    // The zoom or pan has ended (a pinch's end, a pan's release): the next frame is drawn sharp.
    void settleZoom();
    // Back or Escape: drops the stroke or the move, else resets the zoom; false when nothing did.
    bool stepBack();

    // Painting (the stage).
    void paintStage(QPainter& painter);
    void paintMagnifier(QPainter& painter, QPointF finger);

    // Positions.
    std::optional<QPointF> normalized(QPointF stagePos) const;
    std::optional<QPointF> normalizedClamped(QPointF stagePos) const;

    // Input (the stage's events, told apart by the gestures).
    EditorGestures::Hooks gestureHooks();
    void stageWheel(QWheelEvent* event);
    void stageGesture(QNativeGestureEvent* event);
    void handleTapUp(QPointF pos);
    void zoomIntoTap(QPointF pos);
    void onLongPressStart(QPointF pos);
    void onLongPressMove(QPointF pos);
    void onLongPressEnd();
    void commit(QList<RoutePoint> next);
    bool strokeStart(QPointF pos);
    void strokePoint(QPointF pos);
    void strokeEnd();
    void abandonStroke();
    bool lassoOn() const { return params_.lasso && params_.editable; }

    PhotoRouteEditorParams params_;
    QPointer<PhotoRouteEditorController> controller_;
    ListenerHandle controllerListening_;

    PhotoEditorStage* stage_ = nullptr;
    PhotoLookButton* photoLookButton_ = nullptr;
    KeyTapDetector* undoButton_ = nullptr;
    KeyTapDetector* resetButton_ = nullptr;
    PhotoCropButton* cropButton_ = nullptr;
    PhotoEnhance* enhance_ = nullptr;

    // The photo.
    std::shared_ptr<ImageSource> source_;
    ListenerHandle sourceListening_;
    std::optional<QSize> imageSize_;
    quint64 loadGeneration_ = 0;
    clock::TimerHandle spinnerTicker_;

    // Zoom and layers.
    TransformationController transform_{QTransform()};
    ListenerHandle transformListening_;
    bool zoomed_ = false;
    bool moving_ = false;
    clock::TimerHandle settleTimer_;
    bool overlayVisible_ = true;
    bool showOverlaps_ = false;
    QList<int> overlapping_;
    const void* overlapsFor_ = nullptr;
    qsizetype overlapsForCount_ = -1;
    QSizeF overlapsBox_;
    QSizeF lastBox_;
    QList<RoutePoint> displayPoints_;
    // While a hold is moved: the others, made once per list so their layer stays cached.
    QList<RoutePoint> restPoints_;
    const void* restFor_ = nullptr;
    std::optional<int> restWithout_;
    double dim_ = 0;
    bool focusLook_ = false;
    mutable EditorFrame frame_;

    // Editing.
    HoldUndoStack undoStack_;
    std::optional<int> dragIndex_;
    std::optional<RoutePoint> dragPoint_;
    std::optional<QPointF> magnifierAt_;
    LassoStroke stroke_{std::nullopt};

    // The pointer: the page held while it is down, and the gestures it makes.
    PageLock pageLock_{this};
    EditorGestures gestures_{pageLock_, gestureHooks()};

    bool ringShown_ = false;
    ListenerHandle highlightListening_;
};

}  // namespace vrex
