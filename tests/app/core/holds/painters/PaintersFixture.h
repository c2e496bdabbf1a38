#pragma once

#include "core/routes/RoutePoint.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>

#include <cmath>
#include <functional>
#include <optional>

namespace vrex::testing {

inline RoutePoint holdAt(double x, double y, HoldType type = HoldType::movement, HoldMarkerSize size = HoldMarkerSize::medium,
                         std::optional<QList<double>> outline = std::nullopt)
{
    RoutePoint point;
    point.x = x;
    point.y = y;
    point.type = type;
    point.size = size;
    point.outline = std::move(outline);
    return point;
}

// A regular polygon of `corners` vertices round the centre, as a flat outline of fractions.
inline QList<double> ringOutline(double cx, double cy, double rx, double ry, int corners = 12)
{
    QList<double> outline;
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners;
        outline << cx + rx * std::cos(a) << cy + ry * std::sin(a);
    }
    return outline;
}

// A picture of the size filled with the background, with the drawing on top.
inline QImage paintedOver(QSize size, QColor background, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace vrex::testing
