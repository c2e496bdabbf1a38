#pragma once

#include "core/holds/painters/EditorLayers.h"

#include <QSizeF>

class QPainter;

namespace vrex {

// The lasso being drawn in the photo editor: an open line through its points, white over a dark
// edge, and a thin white line from its last point back to its first, where the lasso will close.
// Repainted on every change of the stroke or of the zoom; a new painter never needs a repaint.
class StrokePainter {
public:
    struct Options {
        // Not owned; may be null (nothing drawn).
        LassoStroke* stroke = nullptr;
        // Not owned; may be null (scale 1).
        TransformationController* transform = nullptr;
    };

    explicit StrokePainter(Options options) : options_(options) {}

    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const StrokePainter&) const { return false; }
    // The stroke and the zoom, both.
    QList<ChangeNotifier*> repaintTriggers() const;

    const Options& options() const { return options_; }

private:
    Options options_;
};

}  // namespace vrex
