/*
 * Renders drawing steps into an offscreen image sized in device pixels, then lays that image over
 * the painter. The bounds go through the world transform to device units, are cut to what can
 * show, and are scaled by the pixel ratio. The order is fixed: draw, blur, sharp drawing after the
 * blur, composite.
 */
#include "core/holds/painters/HoldLayer.h"

#include "core/widgets/Blur.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace vrex {

namespace {

// How far a Gaussian blur reaches, in sigmas, before it is invisible.
constexpr double holdLayerBlurReach = 3.0;

double holdLayerTransformScale(const QTransform& transform)
{
    return std::max(std::hypot(transform.m11(), transform.m12()), std::hypot(transform.m21(), transform.m22()));
}

}  // namespace

double holdLayerScale(const QPainter& painter) { return holdLayerTransformScale(painter.worldTransform()); }

void paintHoldLayer(QPainter& painter, const QRectF& bounds, const HoldLayerSteps& steps)
{
    if (!steps.draw || !bounds.isValid()) return;
    const QTransform world = painter.worldTransform();
    const double worldScale = holdLayerTransformScale(world);
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The negated test turns away a NaN scale as well as zero.
    if (!(worldScale > 0) || !std::isfinite(worldScale)) return;

    const double sigma = std::max(0.0, steps.blurSigma);
    const double reach = sigma * holdLayerBlurReach;
    QRectF onDevice = world.mapRect(bounds.adjusted(-reach, -reach, reach, reach));
    // Only what can be seen (plus the blur's reach, so a blur ends the same at the edge).
    QRectF visible = QRectF(painter.viewport());
    if (painter.hasClipping()) visible = visible.intersected(world.mapRect(painter.clipBoundingRect()));
    const double deviceReach = reach * worldScale;
    onDevice = onDevice.intersected(visible.adjusted(-deviceReach, -deviceReach, deviceReach, deviceReach));
    if (onDevice.isEmpty()) return;

    const QRect pixels = QRectF(onDevice.topLeft() * dpr, onDevice.size() * dpr).toAlignedRect();
    if (pixels.isEmpty()) return;
    QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return;
    layer.fill(Qt::transparent);
    // Qt applies these from left to right: with a ratio of 2, device point (10, 20) becomes pixel
    // (20, 40), and a layer starting at pixel (15, 30) holds it at (5, 10).
    const QTransform toLayer = world * QTransform::fromScale(dpr, dpr) * QTransform::fromTranslate(-pixels.x(), -pixels.y());
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        layerPainter.setTransform(toLayer);
        steps.draw(layerPainter);
    }
    // The sigma goes from the painter's units to layer pixels: 3 at a zoom of 2 and a ratio of 2
    // becomes 12.
    if (sigma > 0) layer = blurred(layer, sigma * worldScale * dpr);
    if (steps.afterBlur) {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        layerPainter.setTransform(toLayer);
        steps.afterBlur(layerPainter);
    }
    layer.setDevicePixelRatio(dpr);
    painter.save();
    // The world transform is already in the layer's pixels, so leaving it set would apply it
    // twice. The painter's opacity still counts, which lets a caller fade the whole layer.
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(pixels.topLeft()) / dpr, layer);
    painter.restore();
}

}  // namespace vrex
