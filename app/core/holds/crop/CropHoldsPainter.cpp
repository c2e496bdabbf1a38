#include "core/holds/crop/CropHoldsPainter.h"

#include <QPainter>

namespace vrex {

namespace {

ReadOnlyHoldOverlayPainter cropHoldsOverlay(const QList<RoutePoint>& points, int photoIndex)
{
    // Only the cropped photo's holds are drawn; the list is made once, so it keeps its identity.
    ReadOnlyHoldOverlayPainter::Options options;
    for (const RoutePoint& point : points) {
        if (point.photoIndex == photoIndex) options.points.append(point);
    }
    return ReadOnlyHoldOverlayPainter(std::move(options));
}

}  // namespace

CropHoldsPainter::CropHoldsPainter(QList<RoutePoint> points, int photoIndex)
    : points_(std::move(points)), photoIndex_(photoIndex), overlay_(cropHoldsOverlay(points_, photoIndex_))
{
}

bool CropHoldsPainter::shouldRepaint(const CropHoldsPainter& old) const
{
    return !points_.isSharedWith(old.points_) || photoIndex_ != old.photoIndex_;
}

void CropHoldsPainter::paint(QPainter& painter, QSizeF size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    overlay_.paint(painter, size);
    painter.restore();
}

}  // namespace vrex
