/*
 * Builds a band by thinning the line, measuring arc length along the kept points and offsetting
 * each one to both sides by the half width at its progress. All of this happens in wall metres;
 * points become photo fractions only as they are stored, so widths stay true on the wall.
 */
#include "features/generator/presentation/RouteBand.h"

#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/domain/WallGeometry.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace routeBandRules {
// Points of the line closer than this to the last kept one add nothing to the band's shape.
constexpr double minSpacingMeters = 0.05;
// Keeps the progress division valid when all kept points coincide.
constexpr double minLength = 1e-6;
constexpr double minTangent = 1e-9;
}  // namespace routeBandRules

std::optional<RouteBand> RouteBand::of(const WallGeometry& geometry, const QList<QPointF>& line,
                                       const std::function<double(double)>& halfWidth, const QList<GenArea>& areas)
{
    namespace r = routeBandRules;
    if (line.size() < 2) return std::nullopt;

    QList<QPointF> kept{line.first()};
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF step = line[i] - kept.last();
        // Distance is taken from the last kept point, so small steps add up: along a straight line
        // with 0.02 m steps, every third point stays, at 0.06 m.
        if (std::hypot(step.x(), step.y()) >= r::minSpacingMeters) kept.push_back(line[i]);
    }
    // A line that stays close to its start still gets a second point.
    if (kept.size() < 2) kept.push_back(line.last());

    const qsizetype n = kept.size();
    QList<double> along(n, 0.0);
    for (qsizetype i = 1; i < n; ++i) {
        const QPointF step = kept[i] - kept[i - 1];
        along[i] = along[i - 1] + std::hypot(step.x(), step.y());
    }
    const double length = std::max(along.last(), r::minLength);

    RouteBand band;
    QList<QPointF> first;
    QList<QPointF> second;
    first.reserve(n);
    second.reserve(n);
    band.centerLine.reserve(n);
    for (qsizetype j = 0; j < n; ++j) {
        // The direction runs from the previous to the next point; the clamped indices make it
        // one-sided at both ends.
        const QPointF d = kept[std::min(j + 1, n - 1)] - kept[std::max<qsizetype>(j - 1, 0)];
        const double size = std::hypot(d.x(), d.y());
        // A quarter turn of the direction: (0, 1) gives (-1, 0). Coinciding neighbours have no
        // direction and take a fixed normal.
        const QPointF normal = size < r::minTangent ? QPointF(1, 0) : QPointF(-d.y() / size, d.x() / size);
        const double w = halfWidth(along[j] / length);
        const QPointF p = kept[j];
        const QPointF out = p + w * normal;
        const QPointF in = p - w * normal;
        first.push_back(geometry.toPhoto(out.x(), out.y()));
        second.push_back(geometry.toPhoto(in.x(), in.y()));
        band.centerLine.push_back(geometry.toPhoto(p.x(), p.y()));
    }
    band.outline = first;
    // Reversing the second side makes the outline one continuous loop instead of crossing over
    // itself.
    std::reverse(second.begin(), second.end());
    band.outline.append(second);

    band.areas.reserve(areas.size());
    for (const GenArea& area : areas) {
        Area mapped;
        mapped.used = area.used;
        mapped.polygon.reserve(area.polygon.size());
        for (const QPointF& m : area.polygon) mapped.polygon.push_back(geometry.toPhoto(m.x(), m.y()));
        band.areas.push_back(std::move(mapped));
    }
    return band;
}

}  // namespace vrex
