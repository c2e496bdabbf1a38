#pragma once

#include "core/holds/painters/ReadOnlyHoldOverlayPainter.h"
#include "core/routes/RoutePoint.h"

#include <QList>
#include <QSizeF>

class QPainter;

namespace vrex {

// The holds of one photo drawn read-only over it on the crop screen, with the read-only overlay at
// its standard values (grow 1, no focus). Hold lists are values: a repaint is needed only for
// another list.
class CropHoldsPainter {
public:
    CropHoldsPainter(QList<RoutePoint> points, int photoIndex);

    // Paints into the area (0, 0, size): positions are fractions of it.
    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const CropHoldsPainter& old) const;

private:
    QList<RoutePoint> points_;
    int photoIndex_;
    ReadOnlyHoldOverlayPainter overlay_;
};

}  // namespace vrex
