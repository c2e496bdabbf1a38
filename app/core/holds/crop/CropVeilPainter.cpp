/*
 * Paints the crop's surroundings, grid and frame from two rectangles and a flag fixed at
 * construction. Since the painter holds no other state, shouldRepaint can compare an earlier
 * instance field by field to tell whether the picture would differ. The size passed to paint is
 * ignored: both boxes are already in the painter's coordinates.
 */
#include "core/holds/crop/CropVeilPainter.h"

#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"

#include <QPainter>

namespace vrex {

CropVeilPainter::CropVeilPainter(QRectF photoBox, QRectF cropBox, bool blocked)
    : photoBox_(photoBox), cropBox_(cropBox), blocked_(blocked)
{
}

bool CropVeilPainter::shouldRepaint(const CropVeilPainter& old) const
{
    return photoBox_ != old.photoBox_ || cropBox_ != old.cropBox_ || blocked_ != old.blocked_;
}

void CropVeilPainter::paint(QPainter& painter, QSizeF) const
{
    const QRectF& p = photoBox_;
    const QRectF& c = cropBox_;
    painter.save();
    const QColor veil = withOpacity(onPhoto::veil, cropVeilLook::veilOpacity);
    // The upper and lower strips span the photo's full width, the side strips only the crop's
    // height. No two overlap, which would show as a darker patch because the veil is translucent.
    painter.fillRect(QRectF(QPointF(p.left(), p.top()), QPointF(p.right(), c.top())), veil);
    painter.fillRect(QRectF(QPointF(p.left(), c.bottom()), QPointF(p.right(), p.bottom())), veil);
    painter.fillRect(QRectF(QPointF(p.left(), c.top()), QPointF(c.left(), c.bottom())), veil);
    painter.fillRect(QRectF(QPointF(c.right(), c.top()), QPointF(p.right(), c.bottom())), veil);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(withOpacity(onPhoto::ink, cropVeilLook::gridOpacity), cropVeilLook::gridWidth));
    for (int i = 1; i <= 2; ++i) {
        // A crop from x = 100 with width 300 gets its lines at 200 and 300.
        const double x = c.left() + c.width() * i / 3;
        const double y = c.top() + c.height() * i / 3;
        painter.drawLine(QPointF(x, c.top()), QPointF(x, c.bottom()));
        painter.drawLine(QPointF(c.left(), y), QPointF(c.right(), y));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(blocked_ ? cropVeilLook::blockedAmber : onPhoto::ink, cropVeilLook::frameWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the edge, so a frame of width 2 reaches 1 inside the crop and 1 over the
    // veil.
    painter.drawRect(c);
    painter.restore();
}

}  // namespace vrex
