#pragma once

// The template overlay over the whole canvas, above the photo: repainted on every change of the
// state and of the canvas transform, never taking the pointer.
#include "platform/clock/Clock.h"

#include <QImage>
#include <QTransform>
#include <QWidget>

#include <chrono>
#include <memory>

class QPainter;

namespace vrex {

class TemplateEditorState;
class TemplateOutlineSprites;
class WallTemplate;

namespace overlayFrames {
// From this many traced outlines on, an exact overlay costs several frames' time, so while the
// photo zooms or pans the last exact overlay is moved with it instead.
inline constexpr int outlinesForMovedFrames = 120;
// The exact overlay is drawn again once the transform has rested this long.
inline constexpr std::chrono::milliseconds restAfterMove{120};

bool movesFramesFor(const WallTemplate& wallTemplate);
// The overlay drawn at `drawnAt`, moved to where the transform `now` puts the photo.
void paintMovedOverlay(QPainter& painter, const QImage& drawn, const QTransform& drawnAt, const QTransform& now);
}  // namespace overlayFrames

class TemplateOverlayLayer : public QWidget {
    Q_OBJECT
public:
    explicit TemplateOverlayLayer(TemplateEditorState& state, QWidget* parent = nullptr);

    // Showing the last exact overlay moved with the photo (until the transform rests).
    bool showsMovedFrame() const { return moving_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onStateChanged();
    void onTransformChanged();
    void paintExact(QPainter& painter);

    TemplateEditorState& state_;
    QImage drawn_;
    QTransform drawnAt_;
    bool moving_ = false;
    clock::TimerHandle rest_;
    // The traced holds' looks: an edit redraws only the holds it changed.
    std::shared_ptr<TemplateOutlineSprites> sprites_;
};

}  // namespace vrex
