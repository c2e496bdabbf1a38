/*
 * Lays the guide path of a route as a polyline and answers position queries along it. forWall
 * derives an axis from the start and top holds, has shape lay a polyline in a local frame along
 * that axis, then rotates and shifts the points into wall metres. The constructor stores a running
 * length for each point, and at and project use these to convert between distance and progress.
 * Random draws are taken in a fixed order for each shape, so reordering them changes which path a
 * given source produces.
 */
#include "features/generator/domain/RoutePath.h"

#include "features/generator/domain/GenMath.h"
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/RandomSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vrex {

namespace {

// Floor for length(), so that project can divide by it even when all points coincide.
constexpr double kPathMinLength = 1e-6;
// Shapes are laid over a band at least this wide and a rise at least this high, in metres.
constexpr double kPathMinSpan = 0.3;
constexpr int kPathDensifySteps = 8;
constexpr int kPathSplineSteps = 12;

double pathDistance(double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    return genmath::sqrt(dx * dx + dy * dy);
}

// Needs at least one hold, since an empty list would give 0 / 0, a NaN; forWall checks for empty
// lists before calling.
double pathMeanXm(const QList<PreparedHold>& holds)
{
    double sum = 0;
    for (const PreparedHold& hold : holds)
        sum += hold.xm;
    return sum / static_cast<double>(holds.size());
}

double pathMeanSm(const QList<PreparedHold>& holds)
{
    double sum = 0;
    for (const PreparedHold& hold : holds)
        sum += hold.sm;
    return sum / static_cast<double>(holds.size());
}

// The value at a fraction of the way through ascending sorted values (halves away from zero).
double pathPercentile(const QList<double>& sorted, double fraction)
{
    if (sorted.isEmpty())
        return 0;
    // With 11 values, fraction 0.08 gives 10 * 0.08 = 0.8 and so index 1, and 0.92 gives 9.2 and
    // index 9. The fraction must stay within 0..1 to keep the index in range.
    return sorted[static_cast<qsizetype>(std::round(static_cast<double>(sorted.size() - 1) * fraction))];
}

}  // namespace

RoutePath::RoutePath(QList<QPointF> points)
    : m_points(std::move(points))
{
    // A single point is doubled so that there is one segment, of zero length, for at and project
    // to walk.
    if (m_points.size() < 2)
        m_points.append(m_points.isEmpty() ? QPointF() : m_points.first());
    m_lengths.reserve(m_points.size());
    // One entry per point, never decreasing; at relies on this order to stop at the first entry
    // that reaches its target.
    m_lengths.append(0);
    for (qsizetype i = 1; i < m_points.size(); ++i) {
        const QPointF& a = m_points[i - 1];
        const QPointF& b = m_points[i];
        m_lengths.append(m_lengths.last() + pathDistance(a.x(), a.y(), b.x(), b.y()));
    }
}

double RoutePath::length() const
{
    return std::max(m_lengths.last(), kPathMinLength);
}

QPointF RoutePath::at(double progress) const
{
    const double q = std::clamp(progress, 0.0, 1.0);
    const double s = q * length();
    for (qsizetype i = 1; i < m_points.size(); ++i) {
        // With lengths 0, 2, 5 and progress 0.6 the target is 3, so the second segment matches and
        // f is (3 - 2) / 3, a third of the way along it.
        if (m_lengths[i] >= s) {
            const double seg = m_lengths[i] - m_lengths[i - 1];
            // Repeated points make a segment of no length; f stays 0 there instead of dividing by
            // zero.
            const double f = seg >= 1e-9 ? (s - m_lengths[i - 1]) / seg : 0.0;
            const QPointF& a = m_points[i - 1];
            const QPointF& b = m_points[i];
            return {a.x() + (b.x() - a.x()) * f, a.y() + (b.y() - a.y()) * f};
        }
    }
    // Reached when all points coincide and progress is above 0, because length() is then 1e-6
    // while the stored lengths are 0.
    return m_points.last();
}

PathProjection RoutePath::project(double x, double y) const
{
    double best = std::numeric_limits<double>::infinity();
    double along = 0;
    for (qsizetype i = 1; i < m_points.size(); ++i) {
        const QPointF& a = m_points[i - 1];
        const double vx = m_points[i].x() - a.x();
        const double vy = m_points[i].y() - a.y();
        const double h = vx * vx + vy * vy;
        // The clamp keeps the foot of the perpendicular on the segment. For (0,0) to (4,0) and the
        // point (6,1), f is 24 / 16 = 1.5, cut to 1, so the distance is measured to the end point.
        // A segment of almost no length counts as its first point.
        const double f = h < 1e-12 ? 0.0 : std::clamp(((x - a.x()) * vx + (y - a.y()) * vy) / h, 0.0, 1.0);
        const double dist = pathDistance(x, y, a.x() + f * vx, a.y() + f * vy);
        if (dist < best) {
            best = dist;
            along = m_lengths[i - 1] + f * (m_lengths[i] - m_lengths[i - 1]);
        }
    }
    return {best, along / length()};
}

QList<QPointF> RoutePath::densify(const QList<QPointF>& points)
{
    QList<QPointF> out;
    if (points.isEmpty())
        return out;
    // Eight points per pair plus the final one: 2 control points become 9, and 5 become 33.
    out.reserve(kPathDensifySteps * (points.size() - 1) + 1);
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[i + 1];
        out.append(a);
        // Starts at 1 because a is already in the list, and stops before b, which the next pair or
        // the final append adds; no point is doubled.
        for (int k = 1; k < kPathDensifySteps; ++k) {
            const double f = static_cast<double>(k) / kPathDensifySteps;
            out.append(QPointF(a.x() + (b.x() - a.x()) * f, a.y() + (b.y() - a.y()) * f));
        }
    }
    out.append(points.last());
    return out;
}

QList<QPointF> RoutePath::catmullRom(const QList<QPointF>& points)
{
    QList<QPointF> out;
    if (points.isEmpty())
        return out;
    const qsizetype n = points.size();
    out.reserve(kPathSplineSteps * (n - 1) + 1);
    // The cubic gives p1 at s = 0 and p2 at s = 1, so the curve runs through every control point;
    // p0 and p3 only set the direction in which it passes.
    const auto spline = [](double p0, double p1, double p2, double p3, double s) {
        const double s2 = s * s;
        const double s3 = s2 * s;
        return 0.5 * (2.0 * p1 + (p2 - p0) * s + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * s2
            + (3.0 * p1 - p0 - 3.0 * p2 + p3) * s3);
    };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // The first and last segments lack an outer neighbour, so the end point is used twice
        // instead of reading outside the list.
        const QPointF& p0 = points[std::max<qsizetype>(i - 1, 0)];
        const QPointF& p1 = points[i];
        const QPointF& p2 = points[i + 1];
        const QPointF& p3 = points[std::min<qsizetype>(i + 2, n - 1)];
        for (int k = 0; k < kPathSplineSteps; ++k) {
            const double s = static_cast<double>(k) / kPathSplineSteps;
            out.append(QPointF(spline(p0.x(), p1.x(), p2.x(), p3.x(), s), spline(p0.y(), p1.y(), p2.y(), p3.y(), s)));
        }
    }
    out.append(points.last());
    return out;
}

RoutePath RoutePath::shape(RouteShape shape, RandomSource& random, double left, double right, double height)
{
    // forWall passes a band of at least 0.6 m and a rise of at least 0.5 m, so these floors take
    // effect only for other callers.
    const double w = std::max(right - left, kPathMinSpan);
    const double h = std::max(height, kPathMinSpan);
    // These two are drawn for every shape, even for direct, which does not use them.
    const double u1 = random.nextDouble();
    const double u2 = random.nextDouble();
    // The sides sit 12% of the width inside the band, shifted by up to 4% either way. With left =
    // -1 and w = 2, xL lies between -0.84 and -0.68.
    const double xL = left + 0.12 * w + (u1 - 0.5) * 0.08 * w;
    const double xR = right - 0.12 * w + (u2 - 0.5) * 0.08 * w;

    QList<QPointF> control;
    bool curved = false;
    switch (shape) {
    // The two draws above are already spent here and the nested call makes four more, so this case
    // uses six draws where direct uses four.
    case RouteShape::custom:
        // A custom shape without its drawn path is laid as direct, with direct's own draws.
        return RoutePath::shape(RouteShape::direct, random, left, right, height);
    case RouteShape::direct: {
        const double u3 = random.nextDouble();
        const double u4 = random.nextDouble();
        // The foot lies in the middle half of the band, and the top end drifts from it by at most
        // 6% of the width.
        const double xs = left + (0.25 + 0.5 * u3) * w;
        control = {QPointF(xs, 0), QPointF(xs + (u4 - 0.5) * 0.12 * w, height)};
        break;
    }
    case RouteShape::diagonalLeft:
        control = {QPointF(xR, 0), QPointF(xL, height)};
        break;
    case RouteShape::diagonalRight:
        control = {QPointF(xL, 0), QPointF(xR, height)};
        break;
    case RouteShape::arc:
        // Starts on the right, stays on the left from 12% to 68% of the rise and returns to the
        // right at the top; reverseArc mirrors this.
        control = {QPointF(xR, 0), QPointF(xL, 0.12 * h), QPointF(xL, 0.68 * h), QPointF(xR, height)};
        curved = true;
        break;
    case RouteShape::reverseArc:
        control = {QPointF(xL, 0), QPointF(xR, 0.12 * h), QPointF(xR, 0.68 * h), QPointF(xL, height)};
        curved = true;
        break;
    case RouteShape::zigzag: {
        const int k = random.nextInt(2);
        const bool leftFirst = random.nextBool();
        // Four or five corners, evenly spaced in height. For k = 0 they lie at 0, h/3, 2h/3 and h,
        // so the last one ends exactly at the full rise.
        const int corners = k + 4;
        for (int i = 0; i < corners; ++i) {
            const bool atLeft = (i % 2 == 0) == leftFirst;
            control.append(QPointF(atLeft ? xL : xR, static_cast<double>(i) * h / static_cast<double>(k + 3)));
        }
        break;
    }
    case RouteShape::random: {
        const int k = random.nextInt(2);
        const double u = random.nextDouble();
        control.append(QPointF(xL + u * (xR - xL), 0));
        for (int i = 1; i <= k + 2; ++i) {
            const double ux = random.nextDouble();
            const double uy = random.nextDouble();
            // Two or three inner points at even steps, each shifted by up to 0.09 of the rise. The
            // steps are at least 0.25 apart, more than the 0.18 by which two neighbours can close
            // in, so the control points keep rising.
            const double rise = std::clamp(static_cast<double>(i) / static_cast<double>(k + 3) + (uy - 0.5) * 0.18, 0.05, 0.95);
            control.append(QPointF(xL + ux * (xR - xL), rise * h));
        }
        const double ue = random.nextDouble();
        control.append(QPointF(xL + ue * (xR - xL), height));
        curved = true;
        break;
    }
    }
    return RoutePath(curved ? catmullRom(control) : densify(control));
}

RoutePath RoutePath::forWall(RouteShape shape, const PreparedWall& wall, RandomSource& random,
    const QList<QPointF>& customPath)
{
    // A drawn path is taken as it is, already in wall metres, and uses no random draws. With fewer
    // than two points it goes on below, where shape lays it as direct.
    if (shape == RouteShape::custom && customPath.size() >= 2)
        return RoutePath(customPath);

    QList<PreparedHold> startGroup = wall.starts;
    if (startGroup.isEmpty() && !wall.hands.isEmpty()) {
        // Without a start zone the lowest fifth of the hand holds (at least three) stand in for it.
        QList<PreparedHold> bySm = wall.hands;
        // A stable sort keeps holds of equal height in wall order, so the chosen group does not
        // depend on the sort's implementation.
        std::stable_sort(bySm.begin(), bySm.end(),
            [](const PreparedHold& a, const PreparedHold& b) { return a.sm < b.sm; });
        // 30 hands give 6 and 10 give 2, raised to 3; mid returns fewer when the wall has fewer.
        const auto wanted = std::max<qsizetype>(
            static_cast<qsizetype>(std::round(0.2 * static_cast<double>(wall.hands.size()))), 3);
        startGroup = bySm.mid(0, wanted);
    }
    const double x0 = startGroup.isEmpty() ? (wall.handXLow + wall.handXHigh) / 2.0 : pathMeanXm(startGroup);
    const double s0 = startGroup.isEmpty() ? 0.0 : pathMeanSm(startGroup);
    // Without top holds the axis runs straight up from the start to the highest level.
    double x1 = wall.tops.isEmpty() ? x0 : pathMeanXm(wall.tops);
    double s1 = wall.tops.isEmpty() ? wall.maxS : pathMeanSm(wall.tops);

    double len = pathDistance(x0, s0, x1, s1);
    if (len < 0.5) {
        // Start and end too close together: straight up to the highest hold level, at least 0.8 m.
        s1 = std::max(s0 + 0.8, wall.maxS);
        x1 = x0;
        len = s1 - s0;
    }
    // Unit vector of the axis. len is at least 0.5 here, so the division is sound.
    const double ax = (x1 - x0) / len;
    const double as = (s1 - s0) / len;

    QList<double> lateral;
    lateral.reserve(wall.hands.size());
    for (const PreparedHold& hold : wall.hands)
        lateral.append((hold.xm - x0) * as - (hold.sm - s0) * ax);
    std::stable_sort(lateral.begin(), lateral.end());
    // Cutting 8% at either end keeps a few outlying holds from widening the band.
    double lo = pathPercentile(lateral, 0.08);
    double hi = pathPercentile(lateral, 0.92);
    // A narrow band is stretched to reach at least 0.3 m to both sides of the axis: 0.1..0.4
    // becomes -0.3..0.4. Without hand holds both values are 0 and the band is -0.3..0.3.
    if (hi - lo < 0.6) {
        lo = std::min(lo, -0.3);
        hi = std::max(hi, 0.3);
    }

    const RoutePath local = RoutePath::shape(shape, random, lo, hi, len);
    QList<QPointF> placed;
    placed.reserve(local.points().size());
    for (const QPointF& p : local.points()) {
        const double a = p.x();
        const double b = p.y();
        // Undoes the projection above: b runs along the axis and a across it, so local (0, 0)
        // lands on the start and (0, len) on the end.
        placed.append(QPointF(x0 + ax * b + as * a, s0 + as * b - ax * a));
    }
    return RoutePath(placed);
}

bool RoutePath::operator==(const RoutePath& other) const
{
    // Coordinates are compared exactly, without tolerance. The lengths are derived from the points
    // and need no check of their own.
    if (m_points.size() != other.m_points.size())
        return false;
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        if (m_points[i].x() != other.m_points[i].x() || m_points[i].y() != other.m_points[i].y())
            return false;
    }
    return true;
}

}  // namespace vrex
