/*
 * Draws the background and the grip of a bottom sheet with a painter the caller provides.
 */
#include "core/widgets/SheetSurface.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

void paintSheetSurface(QPainter& painter, const QRectF& box, const QColor& fill, double topRadius)
{
    QPainterPath surface;
    // The shape reaches one radius below the box, so its lower rounded corners fall outside and
    // the clip leaves a square bottom edge.
    surface.addRoundedRect(box.adjusted(0, 0, 0, topRadius), topRadius, topRadius);
    QPainterPath clip;
    clip.addRect(box);
    painter.fillPath(surface.intersected(clip), fill);
}

void paintSheetHandle(QPainter& painter, double sheetWidth, double top, QSizeF size, const QColor& colour)
{
    // Gives the caller back its own pen and brush.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double radius = size.height() / 2.0;
    painter.drawRoundedRect(QRectF((sheetWidth - size.width()) / 2.0, top, size.width(), size.height()), radius, radius);
    painter.restore();
}

}  // namespace vrex
