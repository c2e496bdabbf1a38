#include "core/holds/geometry/OutlineGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace vrex {

namespace {

struct OutlineGeometryPoint {
    double x = 0;
    double y = 0;
};

using OutlineGeometryRing = std::vector<OutlineGeometryPoint>;

// Sizes of the lasso and mask-ring smoothing.
namespace outlineGeometryLimits {
constexpr int minStrokePoints = 8;
constexpr int minKeptPoints = 6;
constexpr double duplicateDistanceSquared = 1e-6;
constexpr double minLassoArea = 2e-5;
constexpr double minLassoPerimeter = 1e-4;
constexpr double lassoSegmentEpsilon = 1e-12;
constexpr int minLassoPoints = 10;
constexpr double ringSegmentEpsilon = 1e-9;
constexpr int minRingPoints = 10;
constexpr int maxRingPoints = 56;
constexpr double ringOutwardPush = 0.8;
constexpr int compactPoints = 24;
}  // namespace outlineGeometryLimits

OutlineGeometryRing outlineGeometryPointsOf(const QList<double>& flat)
{
    const qsizetype count = flat.size() / 2;
    OutlineGeometryRing points(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) points[static_cast<std::size_t>(i)] = {flat[2 * i], flat[2 * i + 1]};
    return points;
}

QList<double> outlineGeometryFlat(const OutlineGeometryRing& points)
{
    QList<double> flat;
    flat.reserve(static_cast<qsizetype>(points.size()) * 2);
    for (const auto& p : points) {
        flat.append(p.x);
        flat.append(p.y);
    }
    return flat;
}

double outlineGeometryDistance(const OutlineGeometryPoint& a, const OutlineGeometryPoint& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

double outlineGeometryPerimeter(const OutlineGeometryRing& ring)
{
    double total = 0;
    const std::size_t n = ring.size();
    for (std::size_t j = 0; j < n; ++j) total += outlineGeometryDistance(ring[j], ring[(j + 1) % n]);
    return total;
}

double outlineGeometryArea(const OutlineGeometryRing& ring)
{
    const std::size_t n = ring.size();
    if (n == 0) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& pi = ring[i];
        const auto& pj = ring[i == 0 ? n - 1 : i - 1];
        sum += pj.x * pi.y - pi.x * pj.y;
    }
    return std::abs(sum) / 2;
}

// Rounds halves away from zero and clamps, in reals first so that a huge value cannot overflow.
int outlineGeometryRoundClamped(double v, int low, int high)
{
    const double r = std::round(v);
    if (!(r >= low)) return low;
    if (r > high) return high;
    return static_cast<int>(r);
}

// One pass of the circular moving average with half-window w; the window wraps across the start.
OutlineGeometryRing outlineGeometryAverage(const OutlineGeometryRing& ring, int w)
{
    const auto n = static_cast<long long>(ring.size());
    OutlineGeometryRing out(ring.size());
    const double count = 2.0 * w + 1;
    for (long long a = 0; a < n; ++a) {
        double sx = 0;
        double sy = 0;
        for (long long o = -w; o <= w; ++o) {
            const long long index = ((a + o) % n + n) % n;
            sx += ring[static_cast<std::size_t>(index)].x;
            sy += ring[static_cast<std::size_t>(index)].y;
        }
        out[static_cast<std::size_t>(a)] = {sx / count, sy / count};
    }
    return out;
}

// Resampling at equal arc length in one pass: the segment index only moves forward.
OutlineGeometryRing outlineGeometryResample(const OutlineGeometryRing& ring, int m, double epsilon)
{
    const std::size_t n = ring.size();
    std::vector<double> cumulative(n + 1, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        cumulative[j + 1] = cumulative[j] + outlineGeometryDistance(ring[j], ring[(j + 1) % n]);
    }
    const double perimeter = cumulative[n];
    OutlineGeometryRing out;
    out.reserve(static_cast<std::size_t>(std::max(m, 0)));
    std::size_t k = 0;
    for (int l = 0; l < m; ++l) {
        const double s = l * perimeter / m;
        while (k + 1 < n && cumulative[k + 1] < s) ++k;
        const std::size_t t = (k + 1) % n;
        const double d = cumulative[k + 1] - cumulative[k];
        const double fraction = d >= epsilon ? (s - cumulative[k]) / d : 0.0;
        const auto& from = ring[k];
        const auto& to = ring[t];
        out.push_back({from.x + (to.x - from.x) * fraction, from.y + (to.y - from.y) * fraction});
    }
    return out;
}

// True when |v| lies exactly half-way between two numbers of `decimals` decimals: its exact decimal
// expansion is a 5 right after the kept digits and nothing after it. Only near-ties are expanded.
bool outlineGeometryIsExactTie(double v, int decimals)
{
    const double scaled = std::abs(v) * std::pow(10.0, decimals + 1);
    const double nearest = std::round(scaled);
    if (std::abs(scaled - nearest) > 1e-3 || std::fmod(nearest, 10.0) != 5.0) return false;
    // Every double below 1e15 has at most 1074 decimals; printed that long the expansion is exact.
    static constexpr int kOutlineGeometryExactDigits = 1074;
    std::string digits(kOutlineGeometryExactDigits + 32, '\0');
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), std::abs(v),
                                       std::chars_format::fixed, kOutlineGeometryExactDigits);
    if (written.ec != std::errc()) return false;
    const std::string_view text(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return false;
    const std::size_t half = point + 1 + static_cast<std::size_t>(decimals);
    if (half >= text.size() || text[half] != '5') return false;
    return text.find_first_not_of('0', half + 1) == std::string_view::npos;
}

bool outlineGeometryAllFinite(const QList<double>& flat)
{
    return std::all_of(flat.cbegin(), flat.cend(), [](double v) { return std::isfinite(v); });
}

}  // namespace

bool polygonContains(const QList<double>& outline, double x, double y)
{
    const qsizetype n = outline.size() / 2;
    if (n < 3) return false;
    bool inside = false;
    for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
        const double xi = outline[2 * i];
        const double yi = outline[2 * i + 1];
        const double xj = outline[2 * j];
        const double yj = outline[2 * j + 1];
        if ((yi > y) != (yj > y)) {
            // The tiny constant keeps a horizontal edge from dividing by zero; it is added whatever
            // the denominator's sign, as everywhere else hit tests are compared against.
            const double crossing = xi + (xj - xi) * (y - yi) / (yj - yi + 1e-12);
            if (x < crossing) inside = !inside;
        }
    }
    return inside;
}

double polygonArea(const QList<double>& outline)
{
    return outlineGeometryArea(outlineGeometryPointsOf(outline));
}

std::optional<QList<double>> closeAndSmooth(const QList<double>& stroke, int limit)
{
    namespace lim = outlineGeometryLimits;
    const OutlineGeometryRing points = outlineGeometryPointsOf(stroke);
    if (points.size() < static_cast<std::size_t>(lim::minStrokePoints)) return std::nullopt;
    if (!outlineGeometryAllFinite(stroke)) return std::nullopt;

    // Compared with the last kept point, so a slow drag of many tiny steps still thins out.
    OutlineGeometryRing kept{points.front()};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double dx = points[i].x - kept.back().x;
        const double dy = points[i].y - kept.back().y;
        if (dx * dx + dy * dy > lim::duplicateDistanceSquared) kept.push_back(points[i]);
    }
    const int n = static_cast<int>(kept.size());
    if (n < lim::minKeptPoints) return std::nullopt;
    if (outlineGeometryArea(kept) < lim::minLassoArea) return std::nullopt;

    const int w = outlineGeometryRoundClamped(n / 16.0, 1, 4);
    const OutlineGeometryRing smoothed = outlineGeometryAverage(outlineGeometryAverage(kept, w), w);
    if (outlineGeometryPerimeter(smoothed) < lim::minLassoPerimeter) return std::nullopt;

    const int m = std::min(limit, std::max(n / 2, lim::minLassoPoints));
    // A limit below a triangle cannot describe an area.
    if (m < 3) return std::nullopt;
    OutlineGeometryRing resampled = outlineGeometryResample(smoothed, m, lim::lassoSegmentEpsilon);
    for (auto& p : resampled) {
        p.x = std::clamp(p.x, 0.0, 1.0);
        p.y = std::clamp(p.y, 0.0, 1.0);
    }
    return outlineGeometryFlat(resampled);
}

QList<double> smoothRing(const QList<double>& ring, int gridWidth, int gridHeight, double cx, double cy)
{
    namespace lim = outlineGeometryLimits;
    const OutlineGeometryRing points = outlineGeometryPointsOf(ring);
    if (points.empty() || gridWidth < 3 || gridHeight < 3) return {};

    const int w = outlineGeometryRoundClamped(outlineGeometryPerimeter(points) / 28, 1, 12);
    const OutlineGeometryRing smoothed = outlineGeometryAverage(outlineGeometryAverage(points, w), w);
    const int count =
        outlineGeometryRoundClamped(outlineGeometryPerimeter(smoothed) / 3, lim::minRingPoints, lim::maxRingPoints);
    const OutlineGeometryRing resampled = outlineGeometryResample(smoothed, count, lim::ringSegmentEpsilon);

    const double innerWidth = gridWidth - 2;
    const double innerHeight = gridHeight - 2;
    QList<double> out;
    out.reserve(static_cast<qsizetype>(resampled.size()) * 2);
    for (const auto& p : resampled) {
        const double dx = p.x - cx;
        const double dy = p.y - cy;
        const double d = std::sqrt(dx * dx + dy * dy);
        const double k = d >= 1e-6 ? lim::ringOutwardPush / d : 0.0;
        out.append((p.x + 0.5 + dx * k - 1) / innerWidth);
        out.append((p.y + 0.5 + dy * k - 1) / innerHeight);
    }
    return out;
}

QList<double> compactOutline(const QList<double>& outline)
{
    namespace lim = outlineGeometryLimits;
    const qsizetype n = outline.size() / 2;
    const double step = n > lim::compactPoints ? static_cast<double>(n) / lim::compactPoints : 1.0;
    QList<double> out;
    out.reserve(2 * std::min<qsizetype>(n, lim::compactPoints));
    for (double p = 0; p < n && out.size() < 2 * lim::compactPoints; p += step) {
        const auto i = static_cast<qsizetype>(std::floor(p));
        out.append(roundToDecimals(outline[2 * i], 3));
        out.append(roundToDecimals(outline[2 * i + 1], 3));
    }
    return out;
}

double roundToDecimals(double v, int decimals)
{
    // Beyond 1e15 no decimal is left to round, and non-finite values have none.
    if (!std::isfinite(v) || std::abs(v) >= 1e15) return v;
    decimals = std::clamp(decimals, 0, 17);
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) return v;
    double parsed = v;
    std::from_chars(buffer, written.ptr, parsed);
    // The C library rounds an exact tie to even; stored outlines round it away from zero, as the
    // outline format has always been written.
    if (std::abs(parsed) < std::abs(v) && outlineGeometryIsExactTie(v, decimals)) {
        const double away = parsed + std::copysign(std::pow(10.0, -decimals), v);
        written = std::to_chars(buffer, buffer + sizeof buffer, away, std::chars_format::fixed, decimals);
        if (written.ec == std::errc()) std::from_chars(buffer, written.ptr, parsed);
    }
    // "-0.000" reads back as negative zero; outlines never carry it.
    return parsed + 0.0;
}

}  // namespace vrex
