/*
 * Passes the child to the zoom and pan base with fixed limits and its keys off, and turns each
 * interactionEnded into one onZoomed call when a callback was given.
 */
#include "features/generator/presentation/widgets/ZoomableView.h"

namespace vrex {

ZoomableView::ZoomableView(QWidget* child, std::function<void(bool)> onZoomed, QWidget* parent)
    : ZoomPanView(child, zoomableViewMetrics::limits, ZoomPanOptions{.keys = false}, parent)
{
    setObjectName(QStringLiteral("zoomableView"));
    connect(this, &ZoomPanView::interactionEnded, this, [this, onZoomed = std::move(onZoomed)] {
        if (onZoomed) onZoomed(zoomedIn());
    });
}

}  // namespace vrex
