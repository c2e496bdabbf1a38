#pragma once

#include "core/holds/detect/ScannedHold.h"
#include "core/holds/painters/EditorLayers.h"

#include <QSizeF>

class QPainter;

namespace vrex {

// The photo editor's scan layer: the smoothed outline of every hold that hold detection found, a
// dark line under a white one, both keeping their thickness on screen at any zoom.
class ScanPainter {
public:
    struct Options {
        ScannedHolds holds;
        // The editor's zoom; also what repaints this layer. Not owned; may be null (scale 1).
        TransformationController* transform = nullptr;
    };

    explicit ScanPainter(Options options) : options_(std::move(options)) {}

    void paint(QPainter& painter, QSizeF size) const;
    // Another list of detected holds (by identity).
    bool shouldRepaint(const ScanPainter& old) const;
    QList<ChangeNotifier*> repaintTriggers() const;

    const Options& options() const { return options_; }

private:
    Options options_;
};

}  // namespace vrex
