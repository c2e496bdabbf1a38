/*
 * Draws three line icons as painter paths. Each function hands drawnLineIcon a callback that gets
 * a painter and a unit u, and every coordinate is a multiple of u, so the shapes scale with it.
 */
#include "core/holds/editor/EditorIcons.h"

#include "core/holds/tools/HoldToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace vrex {

QIcon editorUndoIcon()
{
    return drawnLineIcon([](QPainter& p, double u) {
        QPainterPath path;
        // The curl: from the arrow's shaft round to the right and down.
        path.moveTo(5 * u, 10 * u);
        path.lineTo(14 * u, 10 * u);
        path.cubicTo(18.5 * u, 10 * u, 20 * u, 13 * u, 20 * u, 15 * u);
        path.cubicTo(20 * u, 17.5 * u, 18 * u, 20 * u, 14 * u, 20 * u);
        path.lineTo(10 * u, 20 * u);
        // The head, pointing left.
        path.moveTo(9 * u, 5.5 * u);
        // The tip shares the shaft's height (10) and lies half a unit left of its start, so the
        // separate strokes read as one arrow.
        path.lineTo(4.5 * u, 10 * u);
        path.lineTo(9 * u, 14.5 * u);
        p.drawPath(path);
    });
}

QIcon editorZoomOutMapIcon()
{
    return drawnLineIcon([](QPainter& p, double u) {
        QPainterPath path;
        // Each corner: an angle at the corner and a short diagonal pointing into the middle.
        const double lo = 3.5 * u;
        const double hi = 20.5 * u;
        const double arm = 5.5 * u;
        const double in = 5 * u;
        // dx and dy are the signs that lead from a corner inward, so one loop draws all four by
        // mirroring.
        const struct {
            double x, y, dx, dy;
        } corners[] = {{lo, lo, 1, 1}, {hi, lo, -1, 1}, {lo, hi, 1, -1}, {hi, hi, -1, -1}};
        for (const auto& c : corners) {
            path.moveTo(c.x + c.dx * arm, c.y);
            path.lineTo(c.x, c.y);
            path.lineTo(c.x, c.y + c.dy * arm);
            // The diagonal starts 1.5 units in, clear of the angle: at the top left it runs from 5
            // to 10 on both axes.
            path.moveTo(c.x + c.dx * 1.5 * u, c.y + c.dy * 1.5 * u);
            path.lineTo(c.x + c.dx * (1.5 * u + in), c.y + c.dy * (1.5 * u + in));
        }
        p.drawPath(path);
    });
}

QIcon editorLayersIcon()
{
    return drawnLineIcon([](QPainter& p, double u) {
        QPainterPath top;
        top.moveTo(12 * u, 3 * u);
        top.lineTo(21 * u, 9.5 * u);
        top.lineTo(12 * u, 16 * u);
        top.lineTo(3 * u, 9.5 * u);
        top.closeSubpath();
        p.drawPath(top);
        QPainterPath lower;
        // Left open, since the upper edges of this sheet would lie under the top one.
        lower.moveTo(3.5 * u, 14 * u);
        lower.lineTo(12 * u, 20.5 * u);
        lower.lineTo(20.5 * u, 14 * u);
        p.drawPath(lower);
    });
}

}  // namespace vrex
