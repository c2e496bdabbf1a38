#include "core/holds/tools/HoldToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vrex {

namespace {
constexpr int drawnLineIconSide = 96;
}  // namespace

QIcon drawnLineIcon(const std::function<void(QPainter&, double unit)>& draw, Qt::PenCapStyle cap,
                    Qt::PenJoinStyle join)
{
    const double unit = drawnLineIconSide / 24.0;
    QPixmap pixmap(drawnLineIconSide, drawnLineIconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 2 * unit);
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    draw(painter, unit);
    painter.end();
    return QIcon(pixmap);
}

QIcon holdCropIcon()
{
    return drawnLineIcon(
        [](QPainter& painter, double unit) {
            QPainterPath path;
            // The first angle: down from the top, then right along the bottom.
            path.moveTo(7 * unit, 2 * unit);
            path.lineTo(7 * unit, 17 * unit);
            path.lineTo(22 * unit, 17 * unit);
            // The second: from the left across the top, then down past the bottom.
            path.moveTo(2 * unit, 7 * unit);
            path.lineTo(17 * unit, 7 * unit);
            path.lineTo(17 * unit, 22 * unit);
            painter.drawPath(path);
        },
        Qt::SquareCap, Qt::MiterJoin);
}

}  // namespace vrex
