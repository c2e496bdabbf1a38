/*
 * Draws the map pin as a vector path and turns it into finished pictures, with a blurred shadow
 * under the coloured shape. mapPinPicture keeps each picture in a static table by colour, size and
 * pixel ratio, so a repeated request is only a lookup. The reference it returns points into that
 * table and may stop being valid once a later call adds or clears entries.
 */
#include "core/map/MapPins.h"

#include "core/theme/SharedColors.h"
#include "core/widgets/Blur.h"

#include <QHash>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace vrex {

QPainterPath mapPinShape(double size)
{
    QPainterPath path;
    path.moveTo(12, 2);
    path.cubicTo(7.8, 2, 4, 5.22, 4, 10.2);
    path.cubicTo(4, 13.38, 6.45, 17.12, 11.34, 21.43);
    path.cubicTo(11.72, 21.76, 12.29, 21.76, 12.67, 21.43);
    path.cubicTo(17.55, 17.12, 20, 13.38, 20, 10.2);
    path.cubicTo(20, 5.22, 16.2, 2, 12, 2);
    path.closeSubpath();
    // The circle lies inside the outline, so the odd-even rule leaves it as a hole.
    path.addEllipse(QPointF(12, 10), 2.2, 2.2);
    path.setFillRule(Qt::OddEvenFill);
    QTransform scale;
    scale.scale(size / mapPinMetrics::designSize, size / mapPinMetrics::designSize);
    return scale.map(path);
}

const MapPinPicture& mapPinPicture(QColor color, int size, double devicePixelRatio)
{
    static QHash<quint64, MapPinPicture> pictures;
    const auto ratioKey = static_cast<quint64>(std::lround(devicePixelRatio * 100)) & 0xFFF;
    // Colour takes the top 32 bits, size the next 20 and the ratio in hundredths the last 12, so a
    // ratio of 1.5 is stored as 150.
    const quint64 key = quint64(color.rgba()) << 32 | (quint64(size) & 0xFFFFF) << 12 | ratioKey;
    if (const auto found = pictures.constFind(key); found != pictures.constEnd()) return *found;

    namespace m = mapPinMetrics;
    const double sigma = blurSigma(m::shadowBlur);
    // A Gaussian has all but faded at three sigma, so the shadow is not cut off. A sigma of 2
    // gives a margin of 6, and a pin of 24 then needs 36 logical pixels, or 54 physical ones at
    // ratio 1.5.
    const int margin = static_cast<int>(std::ceil(sigma * 3));
    const int logical = size + 2 * margin;
    const int physical = static_cast<int>(std::ceil(logical * devicePixelRatio));
    const QPainterPath shape = mapPinShape(size).translated(margin, margin);

    QImage shadow(physical, physical, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter painter(&shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.fillPath(shape, withAlpha(shadowInk, static_cast<int>(std::lround(255 * m::shadowOpacity))));
    }
    // The blur works on physical pixels, hence the scaled sigma. The coloured pin is painted
    // afterwards so that it stays sharp.
    QImage image = blurred(shadow, sigma * devicePixelRatio);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.fillPath(shape, color);
    }
    MapPinPicture picture;
    picture.pixmap = QPixmap::fromImage(std::move(image));
    picture.pixmap.setDevicePixelRatio(devicePixelRatio);
    // The pin's tip in logical pixels, margin included: (18, 30) for a size of 24 and a margin of
    // 6.
    picture.anchor = QPointF(margin + size / 2.0, margin + size);
    // A handful of colours and sizes in practice; the bound only guards against a runaway caller.
    if (pictures.size() > 512) pictures.clear();
    return *pictures.insert(key, std::move(picture));
}

}  // namespace vrex
