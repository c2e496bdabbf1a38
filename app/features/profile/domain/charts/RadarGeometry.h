#pragma once

// Where the tag radar's parts lie in a given area, worked out apart from painting.
#include "features/profile/domain/charts/SentTagCounts.h"

#include <QLineF>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <vector>

namespace vrex {

namespace radarMetrics {
inline constexpr double edgeInset = 30;
inline constexpr double labelOffset = 18;
inline constexpr double centreDotRadius = 5;
inline constexpr double centreDotOutline = 1.8;
inline constexpr double gridOpacity = 0.2;
inline constexpr double gridWidth = 0.5;
inline constexpr double fillOpacity = 0.2;
inline constexpr double outlineWidth = 2.0;
inline constexpr double pointRadius = 4;
inline constexpr double labelSize = 10;
inline constexpr int minimumAxes = 3;
}  // namespace radarMetrics

struct RadarLabel {
    QString text;
    // The label is centred on this point.
    QPointF centre;
};

struct RadarGeometry {
    QPointF centre;
    // Half the shorter side less the edge inset.
    double radius = 0;
    // Fewer than three tags: only the dot at the centre is drawn.
    bool centreDotOnly = true;
    // Closed polygons through the axes at a third, two thirds and the whole radius.
    std::array<std::vector<QPointF>, 3> grid;
    std::vector<QLineF> spokes;
    // Point i on axis i at count / largest count of the radius; the closed polygon runs through them.
    std::vector<QPointF> points;
    // The parts of the grid (rings and spokes) that lie inside the data polygon, where the grid
    // shows through the polygon's fill.
    std::vector<QLineF> gridUnderData;
    std::vector<RadarLabel> labels;
};

// Axis i points at i × 2π / n − π/2: the first straight up, the others clockwise on the screen.
RadarGeometry radarGeometry(const SentTagCounts& counts, QSizeF size);

}  // namespace vrex
