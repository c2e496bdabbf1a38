/*
 * Draws three line icons as vector shapes through drawnLineIcon(), whose callbacks get a painter
 * and a unit u. Every coordinate and radius is multiplied by u, so the shapes keep their
 * proportions at any size.
 */
#include "core/holds/tools/HoldBarIcons.h"

#include "core/holds/tools/HoldToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace vrex {

QIcon holdLassoIcon()
{
    return drawnLineIcon([](QPainter& painter, double u) {
        // A loop drawn by hand round a hold, its end trailing down and away.
        QPainterPath path;
        // The path stays open: it starts at the lower left, runs clockwise over the top to 13,15,
        // then turns back to the left below its own start and ends as the tail.
        path.moveTo(9 * u, 15.5 * u);
        path.cubicTo(4 * u, 14.5 * u, 2.5 * u, 10 * u, 5 * u, 7 * u);
        path.cubicTo(8 * u, 3.5 * u, 16.5 * u, 3 * u, 19.5 * u, 6.5 * u);
        path.cubicTo(22 * u, 9.5 * u, 19 * u, 14 * u, 13 * u, 15 * u);
        path.cubicTo(10 * u, 15.5 * u, 8.5 * u, 17 * u, 9.5 * u, 18.5 * u);
        path.cubicTo(10.5 * u, 20 * u, 13 * u, 20 * u, 13.5 * u, 21.5 * u);
        painter.drawPath(path);
        // The hold inside the loop.
        painter.setPen(Qt::NoPen);
        // With the pen off the dot keeps its radius of 2 units; a stroke would widen it.
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(12 * u, 9.5 * u), 2 * u, 2 * u);
    });
}

QIcon holdLoupeIcon()
{
    return drawnLineIcon([](QPainter& painter, double u) {
        painter.drawEllipse(QPointF(10 * u, 10 * u), 6 * u, 6 * u);
        QPainterPath path;
        // The handle starts just outside the lens: the circle's edge on the diagonal lies at 10 +
        // 6 * 0.707, about 14.24.
        path.moveTo(14.5 * u, 14.5 * u);
        path.lineTo(20.5 * u, 20.5 * u);
        // The plus inside the lens.
        path.moveTo(10 * u, 7 * u);
        path.lineTo(10 * u, 13 * u);
        path.moveTo(7 * u, 10 * u);
        path.lineTo(13 * u, 10 * u);
        painter.drawPath(path);
    });
}

QIcon holdRotateScreenIcon()
{
    return drawnLineIcon([](QPainter& painter, double u) {
        // A phone on its corner, turned a quarter to the right.
        painter.save();
        // Puts the origin in the icon's middle so that the phone turns about its own centre;
        // restore() brings the plain grid back for the arrows.
        painter.translate(12 * u, 12 * u);
        painter.rotate(-45);
        painter.drawRoundedRect(QRectF(-3.5 * u, -7 * u, 7 * u, 14 * u), 1.6 * u, 1.6 * u);
        painter.restore();
        // Two curved arrows round it, top left and bottom right.
        QPainterPath arcs;
        const QRectF ring(2 * u, 2 * u, 20 * u, 20 * u);
        // Qt counts angles anticlockwise from three o'clock, so 110 to 170 lies at the top left
        // and 290 to 350, half a turn further, at the bottom right.
        arcs.arcMoveTo(ring, 110);
        arcs.arcTo(ring, 110, 60);
        arcs.arcMoveTo(ring, 290);
        arcs.arcTo(ring, 290, 60);
        painter.drawPath(arcs);
        QPainterPath heads;
        const QPointF a = arcs.pointAtPercent(0.0);
        heads.moveTo(a + QPointF(-0.5 * u, -3 * u));
        heads.lineTo(a);
        heads.lineTo(a + QPointF(3 * u, 0.5 * u));
        painter.drawPath(heads);
        QPainterPath tail;
        // Percent 0 of the joined path gives only the first arc's start, so a second path is moved
        // to 290 degrees to read the other one. Its arrow head uses the first head's offsets with
        // the signs reversed.
        tail.arcMoveTo(ring, 290);
        const QPointF b = tail.currentPosition();
        heads.clear();
        heads.moveTo(b + QPointF(0.5 * u, 3 * u));
        heads.lineTo(b);
        heads.lineTo(b + QPointF(-3 * u, -0.5 * u));
        painter.drawPath(heads);
    });
}

}  // namespace vrex
