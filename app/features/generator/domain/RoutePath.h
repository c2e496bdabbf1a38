#pragma once

#include "features/generator/domain/RouteShape.h"

#include <QList>
#include <QPointF>

namespace vrex {

class RandomSource;
class PreparedWall;

// Where a point lies against a path: its distance in metres from the nearest point of the path
// and that point's progress (0 at the start, 1 at the end).
struct PathProjection {
    double d = 0;
    double t = 0;

    bool operator==(const PathProjection&) const = default;
};

// A generated route's guide path: a polyline in wall metres (across, along-surface), or in a
// shape's local frame (lateral offset, distance along the axis). Immutable after construction.
class RoutePath {
public:
    // A path through the points; fewer than two points are used twice over (one becomes two).
    explicit RoutePath(QList<QPointF> points);

    const QList<QPointF>& points() const { return m_points; }
    // Cumulative length from the first point to each point (the first is 0).
    const QList<double>& lengths() const { return m_lengths; }
    // The total length, at least 1e-6.
    double length() const;

    // The point at a fraction (clamped to 0..1) of the total length.
    QPointF at(double progress) const;
    // The distance to the nearest point of the path and its progress; the first of equally near
    // segments wins.
    PathProjection project(double x, double y) const;

    // The guide path of one generation over a wall; its draws come first in the generation.
    static RoutePath forWall(RouteShape shape, const PreparedWall& wall, RandomSource& random,
        const QList<QPointF>& customPath);
    // A shape in a local frame between the lateral offsets left and right, from 0 to height.
    static RoutePath shape(RouteShape shape, RandomSource& random, double left, double right, double height);

    // Straight shapes: each pair of points with 7 more points at eighths between them.
    static QList<QPointF> densify(const QList<QPointF>& points);
    // Curved shapes: 12 points per segment of the uniform Catmull-Rom spline, then the last point.
    static QList<QPointF> catmullRom(const QList<QPointF>& points);

    bool operator==(const RoutePath& other) const;

private:
    QList<QPointF> m_points;
    QList<double> m_lengths;
};

}  // namespace vrex
