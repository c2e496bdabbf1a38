#pragma once

// The soft parts of the share picture (backdrop, glows, shadows): a shape drawn into a layer of its
// own, blurred, and laid over the picture. The wider the blur, the fewer pixels the layer needs, so
// it is drawn at a resolution the blur cannot tell from the full one (a sigma of at least
// routePostLayerMetrics::minLayerSigma layer pixels) and scaled up smoothly.
#include <QPainter>
#include <QRectF>

#include <functional>

namespace vrex {

namespace routePostLayerMetrics {
// Beyond three sigmas a Gaussian has nothing visible left.
inline constexpr double blurReach = 3.0;
inline constexpr double minLayerSigma = 5.0;
}  // namespace routePostLayerMetrics

struct RoutePostLayer {
    // Draws the layer's content in the painter's coordinates. `pixelsPerUnit` is the layer's
    // resolution, for content that prepares an image at the size it will take.
    std::function<void(QPainter& layer, double pixelsPerUnit)> draw;
    // The area the content covers, in the painter's coordinates.
    QRectF bounds;
    // The Gaussian blur's sigma, in the painter's coordinates.
    double sigma = 0;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
};

// Paints the layer over what the painter holds, within its clip and its visible area.
void paintRoutePostLayer(QPainter& painter, const RoutePostLayer& layer);

// How many device pixels one unit of the painter's coordinates takes (the larger axis).
double routePostPixelsPerUnit(const QPainter& painter);

// The image smoothly brought to the size it is drawn at (several source pixels averaged into one
// when it shrinks a lot, where drawing it straight would leave only some of them).
QImage routePostImageAt(const QImage& image, QSize pixels);

}  // namespace vrex
