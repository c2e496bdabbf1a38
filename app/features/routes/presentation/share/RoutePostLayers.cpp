/*
 * Paints a soft layer by drawing its content into an offscreen image, blurring that image and
 * laying it back over the painter. Lengths pass through three spaces on the way: the painter's own
 * units, device-independent units after the world transform, and layer pixels, which get coarser
 * as the blur gets wider. The helpers here measure those scales and shrink images to match them.
 */
#include "features/routes/presentation/share/RoutePostLayers.h"

#include "core/widgets/Blur.h"

#include <QImage>
#include <QPaintDevice>
#include <QTransform>

#include <cmath>

namespace vrex {

namespace {

// Shrinking by less than this keeps drawing straight from the source with smooth sampling.
constexpr double routePostPrescaleAbove = 1.5;

// Takes the lengths of the two transformed unit axes, which stay right under rotation, and returns
// the larger: scaling by 0.5 across and 0.25 down gives 0.5.
double routePostTransformScale(const QTransform& transform)
{
    return std::max(std::hypot(transform.m11(), transform.m12()), std::hypot(transform.m21(), transform.m22()));
}

double routePostDeviceRatio(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

}  // namespace

double routePostPixelsPerUnit(const QPainter& painter)
{
    return routePostTransformScale(painter.worldTransform()) * routePostDeviceRatio(painter);
}

QImage routePostImageAt(const QImage& image, QSize pixels)
{
    // Returning early for an empty size also keeps the divisions below from dividing by zero.
    if (image.isNull() || pixels.isEmpty()) return image;
    // The axis that shrinks more decides. 4000 source pixels on 1000 give 4 and are averaged down;
    // 1400 on 1000 give 1.4 and the source is returned as it is.
    const double shrink = std::max(double(image.width()) / pixels.width(), double(image.height()) / pixels.height());
    if (shrink <= routePostPrescaleAbove) return image;
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void paintRoutePostLayer(QPainter& painter, const RoutePostLayer& layer)
{
    namespace m = routePostLayerMetrics;
    if (!layer.draw || !layer.bounds.isValid()) return;
    const QTransform world = painter.worldTransform();
    const double worldScale = routePostTransformScale(world);
    const double dpr = routePostDeviceRatio(painter);
    // The negated comparison turns away NaN as well as zero.
    if (!(worldScale > 0) || !std::isfinite(worldScale)) return;

    const double sigma = std::max(0.0, layer.sigma);
    const double reach = sigma * m::blurReach;
    // In the painter's device-independent coordinates, only what can be seen (and the blur's
    // reach beyond it, so that the blur ends the same at the edge).
    QRectF onDevice = world.mapRect(layer.bounds.adjusted(-reach, -reach, reach, reach));
    QRectF visible = QRectF(painter.viewport());
    if (painter.hasClipping()) visible = visible.intersected(world.mapRect(painter.clipBoundingRect()));
    const double deviceReach = reach * worldScale;
    onDevice = onDevice.intersected(visible.adjusted(-deviceReach, -deviceReach, deviceReach, deviceReach));
    if (onDevice.isEmpty()) return;

    // Layer pixels per device-independent unit: the device's, fewer for a wide blur.
    const double deviceSigma = sigma * worldScale * dpr;
    // With sigma 64 at scale 1 and ratio 1 the reduction is 12.8, so a layer pixel covers 12.8
    // units and the blur below runs with a sigma of 5.
    const double reduction = deviceSigma > m::minLayerSigma ? deviceSigma / m::minLayerSigma : 1.0;
    const double density = dpr / reduction;
    // Rounds outwards to whole layer pixels. The target rectangle below is computed back from this
    // rounded one, so the rounding does not shift the layer.
    const QRect pixels = QRectF(onDevice.topLeft() * density, onDevice.size() * density).toAlignedRect();
    if (pixels.isEmpty()) return;
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    {
        QPainter layerPainter(&image);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        layerPainter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Factors apply from left to right: the painter's transform, then the layer's density,
        // then the shift that brings the visible part to the image's origin.
        layerPainter.setTransform(world * QTransform::fromScale(density, density) *
                                  QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        layer.draw(layerPainter, worldScale * density);
    }
    if (sigma > 0) image = blurred(image, deviceSigma / reduction);

    painter.save();
    // The world transform is already drawn into the layer and would otherwise apply twice. The
    // clip set earlier stays where it was.
    painter.setWorldTransform(QTransform());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(layer.mode);
    const QRectF target(QPointF(pixels.topLeft()) / density, QSizeF(pixels.size()) / density);
    painter.drawImage(target, image, QRectF(image.rect()));
    painter.restore();
}

}  // namespace vrex
