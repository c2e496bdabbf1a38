/*
 * Scales the points to the canvas once and strokes the same path twice, handing the painter back
 * as it came.
 */
#include "core/theme/SharedColors.h"
#include "features/generator/presentation/PathPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

void PathPainter::paint(QPainter& painter, QSizeF size) const
{
    using namespace pathLook;
    if (points_.size() < 2) return;
    QPainterPath path(QPointF(points_.first().x() * size.width(), points_.first().y() * size.height()));
    for (qsizetype i = 1; i < points_.size(); ++i) path.lineTo(points_[i].x() * size.width(), points_[i].y() * size.height());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The shadow goes first, so the narrower line covers its middle and (10 - 6) / 2 = 2 units of
    // shadow remain on either side.
    for (const auto& [colour, width] : {std::pair{withOpacity(shadowInk, shadowOpacity), shadowWidth}, std::pair{lineBlue, lineWidth}}) {
        QPen pen(colour, width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPath(path);
    }
    painter.restore();
}

}  // namespace vrex
