/*
 * Finds overlapping holds by turning each one into a pixel shape, a circle or an outline, and
 * comparing the shapes in pairs. A cheap check of the bounding boxes comes first, and only pairs
 * that pass it reach the exact tests. The bounds must therefore enclose whatever those tests look
 * at, or overlaps would be lost. The result holds positions in the given list and goes stale once
 * that list changes.
 */
#include "core/holds/editor/OverlappingHolds.h"

#include "core/holds/editor/HoldEditing.h"

#include <QPointF>

#include <QRectF>

#include <algorithm>
#include <optional>
#include <vector>

namespace vrex {

namespace {

// One hold in box pixels. The radius is filled in for outlined holds too, but the tests read it
// only where poly is empty.
struct OverlapShape {
    QPointF centre;
    double radius = 0;
    std::optional<QList<QPointF>> poly;
    // Everything the shape can touch lies within these bounds (closed), so shapes whose bounds are
    // apart never hit and the costly tests are skipped.
    QRectF bounds;
};

// Touching edges count as meeting. QRectF::intersects would refuse a rectangle without width or
// height, such as the bounds of an outline flattened to a line.
bool overlapBoundsMeet(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// Even-odd rule on pixel coordinates, walking each edge from its predecessor to the vertex.
bool overlapInPoly(const QList<QPointF>& poly, QPointF p)
{
    bool inside = false;
    const qsizetype n = poly.size();
    // Starting prev at the last vertex brings in the edge that closes the outline.
    for (qsizetype i = 0, prev = n - 1; i < n; prev = i++) {
        const QPointF& a = poly[i];
        const QPointF& b = poly[prev];
        // True only when the ends lie on different sides of p's height. That skips level edges,
        // and a vertex exactly at that height is not counted twice where the outline passes
        // through it.
        if ((a.y() > p.y()) != (b.y() > p.y())) {
            // Where the edge crosses p's height: from (0, 0) to (10, 10) at y = 4 that is x = 4,
            // so a point at x = 3 flips and one at x = 5 does not.
            const double x = a.x() + (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y() + 1e-12);
            if (p.x() < x) inside = !inside;
        }
    }
    return inside;
}

double overlapDistanceSquared(QPointF a, QPointF b)
{
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

bool overlapCircleMeetsPoly(const QList<QPointF>& poly, QPointF centre, double radius)
{
    if (overlapInPoly(poly, centre)) return true;
    for (const QPointF& vertex : poly) {
        if (overlapDistanceSquared(vertex, centre) < radius * radius) return true;
    }
    return false;
}

bool overlapAnyVertexInside(const QList<QPointF>& from, const QList<QPointF>& into)
{
    for (const QPointF& vertex : from) {
        if (overlapInPoly(into, vertex)) return true;
    }
    return false;
}

bool overlapHits(const OverlapShape& a, const OverlapShape& b)
{
    if (!a.poly && !b.poly) {
        // Circles that only touch do not overlap: two medium markers need centres less than 6 + 6
        // = 12 pixels apart.
        const double reach = a.radius + b.radius;
        return overlapDistanceSquared(a.centre, b.centre) < reach * reach;
    }
    if (a.poly && !b.poly) return overlapCircleMeetsPoly(*a.poly, b.centre, b.radius);
    if (!a.poly && b.poly) return overlapCircleMeetsPoly(*b.poly, a.centre, a.radius);
    // Both directions are needed: a small outline wholly inside a large one has its vertices in
    // the large one, but not the other way round.
    return overlapAnyVertexInside(*a.poly, *b.poly) || overlapAnyVertexInside(*b.poly, *a.poly)
        || overlapInPoly(*a.poly, b.centre) || overlapInPoly(*b.poly, a.centre);
}

}  // namespace

QList<int> overlappingHolds(const QList<RoutePoint>& points, QSizeF box)
{
    const double w = box.width();
    const double h = box.height();
    // Written as !(w > 0) so that a NaN size is turned away along with zero and negative ones.
    if (points.size() < 2 || !(w > 0) || !(h > 0)) return {};
    std::vector<OverlapShape> shapes;
    shapes.reserve(size_t(points.size()));
    for (const RoutePoint& hold : points) {
        OverlapShape shape;
        shape.centre = QPointF(hold.x * w, hold.y * h);
        shape.radius = holdMarkerRadius(hold.size);
        // An outline of fewer than three vertices, six numbers, is treated as a marker circle.
        if (hold.outline && hold.outline->size() > 5) {
            QList<QPointF> poly;
            const qsizetype n = hold.outline->size() / 2;
            poly.reserve(n);
            for (qsizetype i = 0; i < n; ++i) poly << QPointF((*hold.outline)[2 * i] * w, (*hold.outline)[2 * i + 1] * h);
            shape.poly = std::move(poly);
        }
        if (shape.poly) {
            // The centre takes part in the outline tests too, wherever it lies.
            QRectF bounds(shape.centre, QSizeF(0, 0));
            for (const QPointF& v : *shape.poly) {
                // Each setter moves one edge and leaves the opposite one in place, so the box
                // grows outwards from the centre.
                bounds.setLeft(std::min(bounds.left(), v.x()));
                bounds.setRight(std::max(bounds.right(), v.x()));
                bounds.setTop(std::min(bounds.top(), v.y()));
                bounds.setBottom(std::max(bounds.bottom(), v.y()));
            }
            shape.bounds = bounds;
        } else {
            shape.bounds = QRectF(shape.centre.x() - shape.radius, shape.centre.y() - shape.radius, 2 * shape.radius,
                                  2 * shape.radius);
        }
        shapes.push_back(std::move(shape));
    }
    QList<int> found;
    // Keeps an index from being listed twice: if 0 and 1 both overlap 2, the result is 0, 2, 1.
    std::vector<bool> taken(shapes.size(), false);
    const auto take = [&](size_t i) {
        if (taken[i]) return;
        taken[i] = true;
        found << int(i);
    };
    for (size_t i = 0; i < shapes.size(); ++i) {
        for (size_t j = i + 1; j < shapes.size(); ++j) {
            if (!overlapBoundsMeet(shapes[i].bounds, shapes[j].bounds) || !overlapHits(shapes[i], shapes[j])) continue;
            take(i);
            take(j);
        }
    }
    return found;
}

}  // namespace vrex
