#pragma once

#include "core/routes/RoutePoint.h"

#include <QList>
#include <QSizeF>

class QPainter;

namespace vrex {

// The holds of a thumbnail or of a shared route picture, with every size given by the caller
// (proportional to the picture's width on a share image): a shadow, a translucent fill and an
// outline in the type's colour; forbidden holds crossed, or left out with `hideForbidden`.
class HoldOverlayPainter {
public:
    struct Options {
        QList<RoutePoint> points;
        // The marker radius per unit of size factor.
        double radius = 9;
        // The outline width per unit of the line factor.
        double strokeWidth = 2;
        // The shadow's blur sigma per unit of the line factor.
        double shadowBlur = 3;
        double shadowOpacity = 0.22;
        double fillOpacity = 0.45;
        bool hideForbidden = false;
    };

    explicit HoldOverlayPainter(Options options) : options_(std::move(options)) {}

    void paint(QPainter& painter, QSizeF size) const;
    // Another list of holds (by identity), or any other value differs.
    bool shouldRepaint(const HoldOverlayPainter& old) const;

    const Options& options() const { return options_; }

private:
    Options options_;
};

}  // namespace vrex
