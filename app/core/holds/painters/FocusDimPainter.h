#pragma once

#include "core/routes/RoutePoint.h"

#include <QList>
#include <QSizeF>

class QPainter;

namespace vrex {

// A black veil over a photo with a hole at every hold: the photo shows undimmed inside and just
// around each hold (its outline grown by `grow`, or a circle of its marker radius times `grow`).
class FocusDimPainter {
public:
    struct Options {
        QList<RoutePoint> points;
        // The veil's opacity, 0..1.
        double dim = 0.5;
        // The marker radius per unit of size factor: 8 in the editor, 9 elsewhere.
        double radius = 9;
        double grow = 1.35;
    };

    explicit FocusDimPainter(Options options) : options_(std::move(options)) {}

    void paint(QPainter& painter, QSizeF size) const;
    // Another list of holds (by identity), another opacity, radius or grow.
    bool shouldRepaint(const FocusDimPainter& old) const;

    const Options& options() const { return options_; }

private:
    Options options_;
};

}  // namespace vrex
