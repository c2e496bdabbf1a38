/*
 * Turns the SVG pictogram into a one-colour picture and paints it, on a caller's painter or as a
 * widget. The widget paints through paintHoldDetectIcon, which asks holdDetectIconImage for a
 * picture that fits the device's pixel ratio; the SVG is rendered only when the cache has none.
 * The cache is one static table without a lock, so calls must stay on one thread.
 */
#include "core/holds/scan_ui/HoldDetectIcon.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace vrex {

namespace {

// A few colours and sizes are drawn over and over (tool tile, card, chip): keep their pictures.
constexpr int holdDetectIconCacheLimit = 32;

QImage holdDetectIconRender(QColor colour, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer{QString::fromLatin1(holdDetectIconAsset::path)};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // The colour replaces the picture's own colours where it is drawn; its alpha shape stays.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

}  // namespace

QImage holdDetectIconImage(QColor colour, double size, qreal devicePixelRatio)
{
    // Size 22 at ratio 1.5 gives 33 pixels. The minimum of 1 matters because a picture of zero
    // pixels is null, which the cache lookup takes for a miss.
    const int pixels = std::max(1, int(std::lround(size * devicePixelRatio)));
    static QHash<QPair<QRgb, int>, QImage> cache;
    // Keyed by real pixels: size 16 at ratio 2 and size 32 at ratio 1 share one picture.
    const QPair<QRgb, int> key{colour.rgba(), pixels};
    QImage image = cache.value(key);
    if (image.isNull()) {
        if (cache.size() >= holdDetectIconCacheLimit) cache.clear();
        image = holdDetectIconRender(colour, pixels);
        cache.insert(key, image);
    }
    // Set on the returned copy after the insert, so the cached picture is not tied to one ratio.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

void paintHoldDetectIcon(QPainter& painter, const QRectF& target, QColor colour)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The shorter side sets the resolution; a target that is not square stretches the picture.
    const QImage image = holdDetectIconImage(colour, std::min(target.width(), target.height()), ratio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

HoldDetectIcon::HoldDetectIcon(QColor colour, double size, QWidget* parent)
    : QWidget(parent), colour_(colour), size_(size)
{
    // Rounded up so a fractional size is not cut off: 22.5 gives a 23-pixel widget.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HoldDetectIcon::setColour(QColor colour)
{
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

QSize HoldDetectIcon::sizeHint() const
{
    const int side = int(std::ceil(size_));
    return {side, side};
}

void HoldDetectIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintHoldDetectIcon(painter, QRectF(0, 0, size_, size_), colour_);
}

}  // namespace vrex
