/*
 * Converts pointer positions to photo fractions and those to wall metres, and decides whether a
 * finished line may serve as a guide path. Both zone tests try the same five probes, so a line
 * that begins or ends slightly outside a zone still counts. Clamping to the photo belongs to the
 * conversion to metres; the zone tests work on the fractions as drawn.
 */
#include "features/generator/presentation/DrawnLine.h"

#include "features/generator/domain/WallGeometry.h"
#include "features/generator/domain/WallTemplate.h"

#include <algorithm>
#include <cmath>

namespace vrex {

QPointF drawnFraction(QPointF position, QSizeF size)
{
    // Precondition: width and height are not zero, since both divide.
    return {position.x() / size.width(), position.y() / size.height()};
}

QList<QPointF> drawnMeters(const WallGeometry& geometry, const QList<QPointF>& points)
{
    QList<QPointF> meters;
    meters.reserve(points.size());
    for (const QPointF& p : points) {
        const QPointF m = geometry.toMeters(std::clamp(p.x(), 0.0, 1.0), std::clamp(p.y(), 0.0, 1.0));
        if (!meters.isEmpty()) {
            const QPointF step = m - meters.last();
            // Squared metres are compared, so no root is needed. The distance runs to the last
            // kept point, so small steps add up: along a straight line in 2 cm steps, every second
            // point is kept.
            if (QPointF::dotProduct(step, step) < drawnLineRules::minSpacingSquared) continue;
        }
        meters.push_back(m);
    }
    return meters;
}

QList<QPointF> zoneProbes(QPointF point)
{
    const double t = drawnLineRules::zoneTolerance;
    return {point, point + QPointF(t, 0), point - QPointF(t, 0), point + QPointF(0, t), point - QPointF(0, t)};
}

bool hasStartZone(const WallTemplate& wallTemplate)
{
    return wallTemplate.startArea().has_value() || (wallTemplate.startLo() && wallTemplate.startHi());
}

bool inStartZone(const WallTemplate& wallTemplate, QPointF point)
{
    if (!hasStartZone(wallTemplate)) return true;
    const QList<QPointF> probes = zoneProbes(point);
    return std::any_of(probes.begin(), probes.end(), [&](QPointF p) { return wallTemplate.inStartZone(p.x(), p.y()); });
}

bool inTopZone(const WallTemplate& wallTemplate, QPointF point)
{
    const QList<QPointF> probes = zoneProbes(point);
    return std::any_of(probes.begin(), probes.end(), [&](QPointF p) { return wallTemplate.inTopZone(p.x(), p.y()); });
}

bool acceptDrawnLine(const WallTemplate& wallTemplate, const QList<QPointF>& points)
{
    // The count is tested first, which also keeps first() and last() off an empty list.
    return points.size() > drawnLineRules::minPoints && inStartZone(wallTemplate, points.first()) &&
           inTopZone(wallTemplate, points.last());
}

double drawnPhotoAspect(const WallTemplate& wallTemplate)
{
    return photoAspectOf(wallTemplate.photoW(), wallTemplate.photoH());
}

}  // namespace vrex
