#include "core/holds/painters/ScanPainter.h"

#include "core/holds/painters/HoldDrawing.h"
#include "core/holds/painters/HoldPaths.h"

#include "core/holds/painters/HoldLayer.h"
#include "core/theme/SharedColors.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace scanLayerMetrics {
constexpr double darkWidth = 2.4;
constexpr double darkOpacity = 0.35;
constexpr double lightWidth = 1.2;
constexpr double lightOpacity = 0.85;
}  // namespace scanLayerMetrics

namespace {

// How far, in device pixels, a drawn outline may stray from its smooth curve.
constexpr double kScanCurveTolerance = 0.2;

// The part of the painter's coordinates that reaches its device (null when it cannot be told),
// grown by a few pixels so lines just outside still show their edge.
QRectF scanLayerVisibleArea(const QPainter& painter)
{
    bool invertible = false;
    const QTransform back = painter.worldTransform().inverted(&invertible);
    if (!invertible) return {};
    QRectF device = QRectF(painter.viewport());
    if (painter.hasClipping()) device = device.intersected(painter.worldTransform().mapRect(painter.clipBoundingRect()));
    return back.mapRect(device.adjusted(-4, -4, 4, 4));
}

// The smooth outline of holdOutlinePath (quadratic curves between edge midpoints, pulled towards
// the vertices) as a closed polygon, each curve cut into as few segments as its bend on screen needs.
QPolygonF scanLayerPolygon(const QList<double>& outline, QSizeF size, double deviceScale)
{
    const qsizetype n = outline.size() / 2;
    if (n < 3) return {};
    QList<QPointF> vertices;
    vertices.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const double x = outline[2 * i];
        const double y = outline[2 * i + 1];
        if (!std::isfinite(x) || !std::isfinite(y)) return {};
        vertices << QPointF(x * size.width(), y * size.height());
    }
    QPolygonF polygon;
    polygon.reserve(n * 3 + 1);
    auto midpoint = [&](qsizetype i) { return (vertices[i % n] + vertices[(i + 1) % n]) / 2; };
    QPointF from = midpoint(0);
    polygon << from;
    for (qsizetype i = 1; i <= n; ++i) {
        const QPointF control = vertices[i % n];
        const QPointF to = midpoint(i);
        // As few segments as keep the chords within a fifth of a pixel of the curve on screen: a
        // quadratic's chords of n steps stray at most |from - 2 control + to| / (8 n²) from it.
        const QPointF bend = from - 2 * control + to;
        const double stray = std::hypot(bend.x(), bend.y()) * deviceScale / 8;
        const int steps = std::clamp(static_cast<int>(std::ceil(std::sqrt(stray / kScanCurveTolerance))), 1, 8);
        for (int k = 1; k <= steps; ++k) {
            const double t = double(k) / steps;
            const double u = 1 - t;
            polygon << u * u * from + 2 * t * u * control + t * t * to;
        }
        from = to;
    }
    return polygon;
}

}  // namespace

void ScanPainter::paint(QPainter& painter, QSizeF size) const
{
    namespace m = scanLayerMetrics;
    const double s = editorZoomScale(options_.transform);
    const QPen dark(withOpacity(onPhoto::veil, m::darkOpacity), m::darkWidth / s);
    const QPen light(withOpacity(onPhoto::ink, m::lightOpacity), m::lightWidth / s);
    // Each outline is flattened to a polygon with only as many segments as its size on screen
    // needs: the stroker's cost is per segment, and hundreds of detections must fit a zoom
    // gesture's frame budget.
    const double deviceScale = std::max(1e-6, holdLayerScale(painter));
    // Zoomed in, most outlines lie outside the view: they are not drawn at all.
    const QRectF visible = scanLayerVisibleArea(painter);
    QList<QPolygonF> polygons;
    polygons.reserve(options_.holds.size());
    for (const ScannedHold& hold : options_.holds) {
        QPolygonF polygon = scanLayerPolygon(hold.outline, size, deviceScale);
        if (polygon.isEmpty()) continue;
        if (!visible.isNull() && !polygon.boundingRect().intersects(visible)) continue;
        polygons << std::move(polygon);
    }
    if (polygons.isEmpty()) return;
    // Translucent wide strokes are many times slower to rasterise than opaque ones: each pass is
    // stroked opaque into a layer, and the layer laid over the photo at the pass's opacity.
    auto pass = [&](const QPen& pen) {
        QPen opaquePen = pen;
        QColor colour = pen.color();
        const double opacity = colour.alphaF();
        colour.setAlphaF(1);
        opaquePen.setColor(colour);
        HoldLayerSteps steps;
        steps.draw = [&](QPainter& layer) {
            layer.setPen(opaquePen);
            layer.setBrush(Qt::NoBrush);
            for (const QPolygonF& polygon : polygons) layer.drawPolygon(polygon);
        };
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        const double reach = pen.widthF();
        paintHoldLayer(painter, QRectF(QPointF(0, 0), size).adjusted(-reach, -reach, reach, reach), steps);
        painter.restore();
    };
    pass(dark);
    pass(light);
}

bool ScanPainter::shouldRepaint(const ScanPainter& old) const { return !options_.holds.isSharedWith(old.options_.holds); }

QList<ChangeNotifier*> ScanPainter::repaintTriggers() const
{
    if (!options_.transform) return {};
    return {options_.transform};
}

}  // namespace vrex
