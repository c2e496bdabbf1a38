#pragma once

// The template editor's canvas: the wall photo fitted into the free space with rounded corners,
// zoomable 1..10 (Ctrl + wheel or a pinch, about the pointer) and pannable by dragging unless a
// stroke is being drawn; the template overlay above it, the handles of the step on top, the
// hide-holds button on the hold steps and a veil while photo work runs. Pointer input goes to the
// state's input table: taps (mouse clicks through the click catcher), a long press then a drag to
// move a hold, and raw strokes for outlines and zone areas.
#include "core/widgets/images/ImageSource.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/clock/Clock.h"

#include <QPixmap>
#include <QPointF>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class QTouchEvent;

namespace vrex {

class ClickCatcher;
class TemplateEditorState;
class TemplateHandles;
class TemplateHideHoldsButton;
class TemplateBusyVeil;
class TemplateOverlayLayer;

class TemplateCanvas : public QWidget {
    Q_OBJECT
public:
    // How long a still press lasts before it grabs a hold, and how far a pointer may go before a
    // press becomes a pan.
    static constexpr std::chrono::milliseconds kLongPress{500};
    static constexpr double kPanSlopPx = 8;
    static constexpr double kTouchTapSlopPx = 18;

    explicit TemplateCanvas(TemplateEditorState& state, QWidget* parent = nullptr);
    ~TemplateCanvas() override;

    TemplateHandles* handlesLayer() const { return handles_; }
    TemplateHideHoldsButton* hideButton() const { return hideButton_; }
    // The photo drawn (null while it loads or when it failed).
    const QPixmap& photo() const { return photo_; }
    bool photoFailed() const { return photoFailed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What the pointer does between its press and its release.
    enum class Drag { none, pending, pan, moving, stroke };

    void onStateChanged();
    void layoutPhoto();
    void refreshPhoto();
    void onTapAt(QPointF canvasPoint);
    void zoomBy(double factor, QPointF focus);
    void panBy(QPointF delta);
    // The pointer paths shared by mouse and touch.
    void pointerDown(QPointF canvasPoint);
    void pointerMove(QPointF canvasPoint);
    void pointerUp();
    void onLongPress();
    bool touchEvent(QTouchEvent* event);
    QSizeF photoBox() const;

    TemplateEditorState& state_;
    ClickCatcher* catcher_ = nullptr;
    TemplateOverlayLayer* overlay_ = nullptr;
    TemplateHandles* handles_ = nullptr;
    TemplateHideHoldsButton* hideButton_ = nullptr;
    TemplateBusyVeil* veil_ = nullptr;

    QString photoUrl_;
    bool photoFromBytes_ = false;
    QPixmap photo_;
    bool photoFailed_ = false;
    std::shared_ptr<ImageSource> source_;
    ListenerHandle listening_;

    Drag drag_ = Drag::none;
    QPointF pressAt_;
    QPointF lastAt_;
    // The press became a long press: its release is no tap.
    bool longPressed_ = false;
    clock::TimerHandle longPressTimer_;
    // Touch: the points down, the last pinch distance and centre.
    QSet<int> touchIds_;
    bool touchStroke_ = false;
    bool touchTapSpoiled_ = false;
    std::optional<double> pinchDistance_;
    QPointF pinchCentre_;
};

}  // namespace vrex
