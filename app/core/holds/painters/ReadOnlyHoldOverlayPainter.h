#pragma once

#include "core/routes/RoutePoint.h"

#include <QList>
#include <QSizeF>

class QPainter;

namespace vrex {

// The holds over a photo nobody edits (the route's photo, its full-screen viewer, the generator's
// route photo, the crop screen): soft shadows, translucent fills and outlines in the types'
// colours. In focus mode (`grow` 1.35, `focus` on, over a dimmed photo) holds are grown, not
// filled, and ringed by a glow of their colour that stays outside them.
class ReadOnlyHoldOverlayPainter {
public:
    struct Options {
        double grow = 1;
        bool focus = false;
        QList<RoutePoint> points;
        // The same for every user.
        double radius = 9;
        double strokeWidth = 2;
        double shadowBlur = 3;
        double shadowOpacity = 0.22;
        double fillOpacity = 0.45;
    };

    explicit ReadOnlyHoldOverlayPainter(Options options) : options_(std::move(options)) {}

    void paint(QPainter& painter, QSizeF size) const;
    // Another list of holds (by identity), or any other value differs.
    bool shouldRepaint(const ReadOnlyHoldOverlayPainter& old) const;

    const Options& options() const { return options_; }

private:
    Options options_;
};

}  // namespace vrex
