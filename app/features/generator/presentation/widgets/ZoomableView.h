#pragma once

#include "core/widgets/controls/ZoomPanView.h"

#include <functional>

namespace vrex {

namespace zoomableViewMetrics {
inline constexpr double minScale = 0.8;
inline constexpr double maxScale = 6;
// Above this scale the view counts as zoomed in (a swipe then pans and never turns the page).
inline constexpr double zoomedAbove = 1.01;
inline constexpr ZoomPanLimits limits{.minScale = minScale, .maxScale = maxScale, .boundaryMargin = 0};
}  // namespace zoomableViewMetrics

// The kit's zoom and pan view as the route pages use it: 0.8 to 6 (below 1 the photo shrinks,
// centred), the keys left to the page (Left and Right turn it), and when an interaction ends
// onZoomed tells whether the photo is zoomed in (its largest axis scale above 1.01); never while
// the interaction runs.
class ZoomableView final : public ZoomPanView {
    Q_OBJECT
public:
    ZoomableView(QWidget* child, std::function<void(bool)> onZoomed, QWidget* parent = nullptr);

    bool zoomedIn() const { return scale() > zoomableViewMetrics::zoomedAbove; }
};

}  // namespace vrex
