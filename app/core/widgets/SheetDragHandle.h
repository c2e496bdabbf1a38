#pragma once

// The grip of a bottom sheet the user resizes: an invisible target over the sheet's handle pill that
// the mouse drags up and down, that Up and Down step while it has the focus, and that a click, Enter
// or Space toggles between the tallest and the opening height. It only reports; the sheet sets its
// height.
#include "core/widgets/KeyTapDetector.h"

#include <functional>

namespace vrex {

namespace sheetDragHandleMetrics {
// The target is wider and taller than the pill, so it is easy to catch.
inline constexpr int width = 96;
inline constexpr double ringRadius = 10;
// Pixels the pointer moves before a press counts as a drag, not a click.
inline constexpr int dragThreshold = 4;
}  // namespace sheetDragHandleMetrics

struct SheetDragHandleActions {
    // A press began: what follows is measured from here.
    std::function<void()> started;
    // The pointer is this many pixels above where the press began (negative: below).
    std::function<void(int)> dragged;
    // Up (+1) or Down (−1) on the focused handle.
    std::function<void(int)> stepped;
    // A click, Enter or Space.
    std::function<void()> toggled;
};

class SheetDragHandle : public KeyTapDetector {
    Q_OBJECT
public:
    explicit SheetDragHandle(SheetDragHandleActions actions, QWidget* parent = nullptr);

    bool isDragging() const { return dragging_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SheetDragHandleActions actions_;
    double pressY_ = 0;
    bool tracking_ = false;
    bool dragging_ = false;
};

}  // namespace vrex
