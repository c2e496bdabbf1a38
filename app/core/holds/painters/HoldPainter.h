#pragma once

#include "core/holds/painters/EditorLayers.h"
#include "core/routes/RoutePoint.h"

#include <QList>
#include <QSet>
#include <QSizeF>

#include <optional>

class QPainter;

namespace vrex {

// The photo editor's holds layer: every hold of the shown photo as a circle marker or its smooth
// outline in its type's colour, feet with a white halo and a slate outline, overlapping holds in
// red, the hold being moved paler with a white plus. Paints in the editor's unzoomed coordinates;
// halos, shadows and the plus keep their size on screen, outlines thicken with the root of the zoom.
// Immutable: the lists are the editor's, compared by identity.
class HoldPainter {
public:
    struct Options {
        QList<RoutePoint> points;
        // The editor's zoom; also what repaints this layer. Not owned; may be null (scale 1).
        TransformationController* transform = nullptr;
        // The index in `points` of the hold being moved by a long press.
        std::optional<int> dragIndex;
        // Indices in `points` flagged as overlapping (empty unless overlap display is on).
        QSet<int> overlaps;
    };

    explicit HoldPainter(Options options) : options_(std::move(options)) {}

    void paint(QPainter& painter, QSizeF size) const;
    // Another list of holds, another moving hold or other overlaps.
    bool shouldRepaint(const HoldPainter& old) const;
    // What repaints the layer besides a new painter: the zoom.
    QList<ChangeNotifier*> repaintTriggers() const;

    const Options& options() const { return options_; }

private:
    Options options_;
};

}  // namespace vrex
