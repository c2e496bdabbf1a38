#include "core/holds/painters/HoldPaths.h"

#include "core/holds/painters/HoldLayer.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace vrex {

std::optional<QPainterPath> outlinePath(const QList<double>& outline, QSizeF size)
{
    const qsizetype n = outline.size() / 2;
    if (n < 3) return std::nullopt;
    // A damaged outline would draw nothing sensible: the hold is shown as a circle instead.
    for (qsizetype i = 0; i < 2 * n; ++i) {
        if (!std::isfinite(outline[i])) return std::nullopt;
    }
    const double w = size.width();
    const double h = size.height();
    auto vertex = [&](qsizetype i) {
        const qsizetype at = 2 * (i % n);
        return QPointF(outline[at] * w, outline[at + 1] * h);
    };
    auto midpoint = [&](qsizetype i) { return (vertex(i) + vertex(i + 1)) / 2; };
    QPainterPath path;
    path.moveTo(midpoint(0));
    for (qsizetype i = 1; i <= n; ++i) path.quadTo(vertex(i), midpoint(i));
    path.closeSubpath();
    return path;
}

std::optional<QPainterPath> holdOutlinePath(const RoutePoint& point, QSizeF size)
{
    if (!point.outline) return std::nullopt;
    return outlinePath(*point.outline, size);
}

std::optional<QPainterPath> growPath(const std::optional<QPainterPath>& path, double factor)
{
    if (!path || factor == 1.0) return path;
    const QPointF centre = path->boundingRect().center();
    QTransform grow;
    grow.translate(centre.x(), centre.y());
    grow.scale(factor, factor);
    grow.translate(-centre.x(), -centre.y());
    return grow.map(*path);
}

void paintForbiddenCross(QPainter& painter, QPointF centre, const QColor& colour, const std::optional<QPainterPath>& path,
                         double radius, double width)
{
    QPainterPath shape;
    if (path) {
        shape = *path;
    } else {
        shape.addEllipse(centre, radius, radius);
    }
    const QRectF bounds = shape.boundingRect();
    if (!(bounds.width() > 0) || !(bounds.height() > 0)) return;
    // Qt clips without antialiasing, so the cross is cut to the shape in a layer: its ends then
    // meet the hold's edge as smoothly as the outline does.
    const double reach = width / 2 + 1;
    HoldLayerSteps steps;
    steps.draw = [&](QPainter& layer) {
        layer.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        layer.setBrush(Qt::NoBrush);
        layer.drawLine(bounds.topLeft(), bounds.bottomRight());
        layer.drawLine(bounds.topRight(), bounds.bottomLeft());
        // Everything of the cross outside the shape is cleared (a frame round it, less the shape).
        QPainterPath outside;
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(bounds.adjusted(-2 * reach, -2 * reach, 2 * reach, 2 * reach));
        outside.addPath(shape);
        layer.setCompositionMode(QPainter::CompositionMode_Clear);
        layer.fillPath(outside, Qt::black);
    };
    paintHoldLayer(painter, bounds.adjusted(-reach, -reach, reach, reach), steps);
}

}  // namespace vrex
