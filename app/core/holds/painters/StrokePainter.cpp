/*
 * Draws the lasso as it grows: the stroke's flat list of x, y fractions is scaled to the layer's
 * size, and the line is painted from the widest pen to the thinnest. Pen widths are divided by the
 * editor's zoom, while the points are not. The stroke and the zoom are also the repaint triggers.
 */
#include "core/holds/painters/StrokePainter.h"

#include "core/holds/painters/HoldDrawing.h"
#include "core/theme/SharedColors.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace vrex {

namespace lassoStrokeMetrics {
constexpr double edgeWidth = 4.4;
constexpr double edgeOpacity = 0.45;
constexpr double lineWidth = 2.2;
constexpr double closingWidth = 1.1;
}  // namespace lassoStrokeMetrics

void StrokePainter::paint(QPainter& painter, QSizeF size) const
{
    namespace m = lassoStrokeMetrics;
    if (!options_.stroke || !options_.stroke->value()) return;
    const QList<double>& values = *options_.stroke->value();
    // Two points take four numbers; a shorter list has no line to draw.
    if (values.size() < 4) return;
    QPolygonF line;
    line.reserve(values.size() / 2);
    for (qsizetype i = 0; i + 1 < values.size(); i += 2) {
        // A pair with NaN or infinity is dropped whole, so its neighbours are joined directly.
        if (!std::isfinite(values[i]) || !std::isfinite(values[i + 1])) continue;
        line.append(QPointF(values[i] * size.width(), values[i + 1] * size.height()));
    }
    // Counted again, because dropped pairs can leave fewer than two points.
    if (line.size() < 2) return;
    const double s = editorZoomScale(options_.transform);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // At zoom 2 the pen is 2.2 wide. The edge goes first: the white line covers its middle and
    // leaves (4.4 - 2.2) / 2 = 1.1 on each side.
    painter.setPen(QPen(withOpacity(onPhoto::veil, m::edgeOpacity), m::edgeWidth / s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
    painter.setPen(QPen(onPhoto::ink, m::lineWidth / s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
    painter.setPen(QPen(onPhoto::ink, m::closingWidth / s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(line.first(), line.last());
    painter.restore();
}

QList<ChangeNotifier*> StrokePainter::repaintTriggers() const
{
    QList<ChangeNotifier*> triggers;
    if (options_.stroke) triggers.append(options_.stroke);
    if (options_.transform) triggers.append(options_.transform);
    return triggers;
}

}  // namespace vrex
