#include "features/profile/domain/charts/RadarGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace vrex {

namespace {

// The part of the ring's chord a → b (at the ring's radius on two neighbouring axes) inside the data
// polygon's edge p → q on the same axes. The polygon is star-shaped around the centre, so within
// the wedge the chord is inside where it is nearer the centre than the edge; two straight lines
// cross at most once there.
std::optional<QLineF> radarChordInside(QPointF a, QPointF b, QPointF p, QPointF q, QPointF centre)
{
    const double ring = QLineF(centre, a).length();
    const bool aInside = ring <= QLineF(centre, p).length();
    const bool bInside = ring <= QLineF(centre, q).length();
    if (aInside && bInside) return QLineF(a, b);
    if (!aInside && !bInside) return std::nullopt;
    QPointF crossing;
    if (QLineF(a, b).intersects(QLineF(p, q), &crossing) == QLineF::NoIntersection) return std::nullopt;
    const QLineF inside = aInside ? QLineF(a, crossing) : QLineF(crossing, b);
    // A ring that only touches the polygon at a point adds nothing.
    if (inside.length() < 0.01) return std::nullopt;
    return inside;
}

}  // namespace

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
    for (int axis = 0; axis < n; ++axis) {
        const auto i = static_cast<std::size_t>(axis);
        const auto next = static_cast<std::size_t>((axis + 1) % n);
        geometry.gridUnderData.emplace_back(centre, geometry.points[i]);
        for (const auto& ring : geometry.grid) {
            if (auto inside = radarChordInside(ring[i], ring[next], geometry.points[i], geometry.points[next], centre))
                geometry.gridUnderData.push_back(*inside);
        }
    }
    return geometry;
}

}  // namespace vrex
