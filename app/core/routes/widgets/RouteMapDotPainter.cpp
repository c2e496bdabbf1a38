/*
 * Paints a dot on a plan in three layers: a blurred shadow, a translucent disc and a ring. The
 * position is turned into a point for the area given at each paint, so the same painter works at
 * any plan size while the dot keeps its own size.
 */
#include "core/routes/widgets/RouteMapDotPainter.h"

#include "core/theme/SharedColors.h"
#include "core/widgets/Blur.h"

#include <QPainter>
#include <QPaintDevice>

#include <cmath>

namespace vrex {

namespace {

// The shadow is the same wherever the dot is: blurred once per pixel ratio and kept.
const QImage& routeMapDotShadow(double pixelRatio)
{
    // Holds a single image, for the ratio last asked for. A call with another ratio overwrites it,
    // and with it what an earlier returned reference shows.
    static QImage shadow;
    if (!shadow.isNull() && shadow.devicePixelRatio() == pixelRatio) return shadow;
    // Leaves room for the blur to fade out: 11 + ceil(3 * 3) = 20 from the centre, so at ratio 2
    // the image is 80 pixels wide.
    const double reach = routeMapDotLook::shadowRadius + std::ceil(3 * routeMapDotLook::shadowSigma);
    const int side = static_cast<int>(std::ceil(2 * reach * pixelRatio));
    QImage circle(side, side, QImage::Format_ARGB32_Premultiplied);
    circle.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is blurred.
        QPainter painter(&circle);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(shadowInk, routeMapDotLook::shadowOpacity));
        const double r = routeMapDotLook::shadowRadius * pixelRatio;
        painter.drawEllipse(QPointF(side / 2.0, side / 2.0), r, r);
    }
    shadow = blurred(circle, routeMapDotLook::shadowSigma * pixelRatio);
    // Set after the drawing, which worked in device pixels. From here 80 pixels at ratio 2 measure
    // 40 logical units, the size paint() centres with.
    shadow.setDevicePixelRatio(pixelRatio);
    return shadow;
}

}  // namespace

void RouteMapDotPainter::paint(QPainter& painter, QSizeF area) const
{
    const QPointF centre = position_.pointIn(area);
    const double pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage& shadow = routeMapDotShadow(pixelRatio);
    const QSizeF shadowSize = shadow.deviceIndependentSize();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(centre + routeMapDotLook::shadowOffset - QPointF(shadowSize.width() / 2, shadowSize.height() / 2),
                      shadow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(routeMapDotLook::fill, routeMapDotLook::fillOpacity));
    painter.drawEllipse(centre, routeMapDotLook::radius, routeMapDotLook::radius);
    // The pen straddles the outline: 2.5 wide on radius 10, the ring covers 8.75 to 11.25.
    painter.setPen(QPen(routeMapDotLook::ring, routeMapDotLook::ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, routeMapDotLook::radius, routeMapDotLook::radius);
    painter.restore();
}

}  // namespace vrex
