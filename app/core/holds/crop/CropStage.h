#pragma once

#include "core/holds/crop/CropDrag.h"
#include "core/holds/crop/CropHoldsPainter.h"
#include "core/routes/RoutePoint.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace vrex {

class CropStage;

namespace cropKnobKeys {
// How far an arrow key moves a knob's side, as a fraction of the photo; with Shift, the larger step.
inline constexpr double step = 0.01;
inline constexpr double largeStep = 0.05;
}  // namespace cropKnobKeys

// One side's knob: a white disc with a double chevron, dragged with the mouse, reached with Tab and
// moved with the arrow keys along its side's axis (with Shift in larger steps).
class CropKnob : public QWidget {
    Q_OBJECT
public:
    CropKnob(CropStage* stage, CropSide side);
    CropSide side() const { return side_; }
    // The margin around the disc that holds its shadow and focus ring.
    static constexpr int margin = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CropStage* stage_;
    CropSide side_;
    std::optional<QPointF> lastPointer_;
};

// The photo with its holds, the veil outside the crop, the four drag bands along the crop's sides
// and the four knobs. It shows the crop it is given and reports drags; the screen owns the crop.
class CropStage : public QWidget {
    Q_OBJECT
public:
    CropStage(QSizeF imageSize, QList<RoutePoint> holds, int photoIndex, QWidget* parent = nullptr);

    void setImage(QImage image);
    void setCrop(const CropRect& rect, bool blocked);
    // Called with (side, d) for every drag step, d a fraction of the photo.
    void setOnDrag(std::function<void(CropSide, double)> onDrag) { onDrag_ = std::move(onDrag); }

    const CropStageLayout& layout() const { return layout_; }
    CropKnob* knob(CropSide side) const { return knobs_[static_cast<size_t>(side)]; }
    void drag(CropSide side, QPointF delta);
    void dragFraction(CropSide side, double d);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void relayout();
    std::optional<CropSide> bandAt(QPointF position) const;

    QSizeF imageSize_;
    QImage image_;
    CropHoldsPainter holds_;
    CropRect rect_;
    bool blocked_ = false;
    CropStageLayout layout_;
    std::array<CropKnob*, 4> knobs_{};
    std::function<void(CropSide, double)> onDrag_;
    std::optional<CropSide> draggedBand_;
    QPointF lastPointer_;
};

}  // namespace vrex
