/*
 * Draws a bundled SVG as a one-colour icon in the middle of its widget. Each paint renders the
 * picture afresh at device resolution through render() and draws it at its logical size, so a new
 * colour needs nothing more than a repaint.
 */
#include "core/holds/tools/AddPhotosIcon.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace vrex {

AddPhotosIcon::AddPhotosIcon(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Widget sizes are whole pixels, so 25.6 is rounded up to 26 and the picture is not cut off.
    const int side = static_cast<int>(std::ceil(addPhotosIconMetrics::side));
    setMinimumSize(side, side);
}

void AddPhotosIcon::setColour(QColor colour)
{
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

QSize AddPhotosIcon::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(addPhotosIconMetrics::side));
    return QSize(side, side);
}

QImage AddPhotosIcon::render(QColor colour, int pixels)
{
    QSvgRenderer renderer(QString::fromLatin1(addPhotosIconMetrics::resource));
    if (!renderer.isValid() || pixels <= 0) return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // Tint: keep the picture's coverage, take the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    painter.end();
    return image;
}

void AddPhotosIcon::paintEvent(QPaintEvent*)
{
    const double side = addPhotosIconMetrics::side;
    const double ratio = devicePixelRatioF();
    // At a pixel ratio of 2 the side comes to 51.2, so 52 device pixels are rendered and then
    // fitted into 25.6 logical ones.
    QImage image = render(colour_, static_cast<int>(std::ceil(side * ratio)));
    if (image.isNull()) return;
    image.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // In a widget 26 px wide the picture starts at 0.2, which is why the target is a QRectF.
    painter.drawImage(QRectF((width() - side) / 2, (height() - side) / 2, side, side), image);
}

}  // namespace vrex
