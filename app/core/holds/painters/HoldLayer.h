#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace vrex {

// What is drawn in one offscreen layer, in the painter's own coordinates.
struct HoldLayerSteps {
    // Draws the layer's content (the painter starts antialiased, SourceOver, transparent layer).
    std::function<void(QPainter&)> draw;
    // The Gaussian sigma, in the painter's coordinates, the content is blurred with (0: sharp).
    double blurSigma = 0;
    // Drawn on the layer after the blur (a clear-blend hole that must stay sharp).
    std::function<void(QPainter&)> afterBlur;
};

// Paints the steps into a premultiplied ARGB layer at the device's resolution, covering `bounds`
// (in the painter's coordinates, grown by the blur's reach) as far as it can be seen, then lays
// the layer over what the painter has drawn. Clear-blend holes and blurs stay inside the layer.
// The layer never grows beyond the painter's visible area, however far the painter is zoomed in.
void paintHoldLayer(QPainter& painter, const QRectF& bounds, const HoldLayerSteps& steps);

// The largest factor by which the painter's world transform stretches an axis.
double holdLayerScale(const QPainter& painter);

}  // namespace vrex
