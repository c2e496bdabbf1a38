#include "features/profile/domain/charts/RadarGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex {

RadarGeometry radarGeometry(const SentTagCounts& counts, QSizeF size)
{
    namespace m = radarMetrics;
    RadarGeometry geometry;
    geometry.centre = QPointF(size.width() / 2, size.height() / 2);
    geometry.radius = std::min(size.width(), size.height()) / 2 - m::edgeInset;
    const auto n = static_cast<int>(counts.size());
    if (n < m::minimumAxes) return geometry;
    geometry.centreDotOnly = false;
    int largest = 0;
    for (const SentTagCount& entry : counts) largest = std::max(largest, entry.count);
    const QPointF centre = geometry.centre;
    const auto onAxis = [&](int axis, double distance) {
        const double angle = axis * 2 * std::numbers::pi / n - std::numbers::pi / 2;
        return centre + QPointF(std::cos(angle) * distance, std::sin(angle) * distance);
    };
    const double r = geometry.radius;
    for (int ring = 0; ring < 3; ++ring) {
        const double distance = r * (ring + 1) / 3;
        for (int axis = 0; axis < n; ++axis) geometry.grid[static_cast<std::size_t>(ring)].push_back(onAxis(axis, distance));
    }
    for (int axis = 0; axis < n; ++axis) {
        const SentTagCount& entry = counts[static_cast<std::size_t>(axis)];
        geometry.spokes.emplace_back(centre, onAxis(axis, r));
        const double share = largest > 0 ? double(entry.count) / largest : 0;
        geometry.points.push_back(onAxis(axis, share * r));
        geometry.labels.push_back(RadarLabel{entry.tag, onAxis(axis, r + m::labelOffset)});
    }
    return geometry;
}

}  // namespace vrex
