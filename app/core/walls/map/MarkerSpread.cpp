/*
 * Pushes markers apart by repeated passes over all pairs, and maps a grade to its band's colour.
 * Each push moves both markers of a pair by the same amount and is seen at once by the pairs after
 * it, so the order of the markers influences the result. Nothing is random: the same input gives
 * the same places, and markers do not jitter between calls.
 */
#include "core/walls/map/MarkerSpread.h"

#include "core/utils/GradeUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex {

std::vector<QPointF> spreadMarkers(const std::vector<QPointF>& positions, QSizeF areaSize, double markerSize)
{
    namespace r = markerSpreadRules;
    std::vector<QPointF> q = positions;
    const std::size_t n = q.size();
    if (n < 2) return q;
    const double half = markerSize / 2;
    const double gap = r::gapShare * markerSize;
    // In an area narrower than a marker the upper bound would fall below half, which std::clamp
    // does not allow; the max pins the markers at half instead.
    const double maxX = std::max(half, areaSize.width() - half);
    const double maxY = std::max(half, areaSize.height() - half);
    constexpr double fullTurn = 2 * std::numbers::pi;
    const double gapSquared = gap * gap;
    for (int pass = 0; pass < r::maxPasses; ++pass) {
        bool moved = false;
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                double dx = q[k].x() - q[j].x();
                double dy = q[k].y() - q[j].y();
                // Most pairs stand apart: compared squared, without a root.
                const double squared = dx * dx + dy * dy;
                if (squared >= gapSquared) continue;
                double dist = std::sqrt(squared);
                if (dist < r::coincident) {
                    // Coincident markers have no direction between them, so one is made from their
                    // indices: j = 0 and k = 1 give 0.7 rad, about (0.76, 0.64).
                    double angle = std::fmod(r::pairAngleStep * double(k) + r::goldenAngle * double(j), fullTurn);
                    if (angle < 0) angle += fullTurn;
                    dx = std::cos(angle);
                    dy = std::sin(angle);
                    // The direction just made has length 1, so this keeps the division below from
                    // stretching it.
                    dist = 1;
                }
                // For a marker size of 40 the gap is 34; a pair 30 apart gets (34 - 30) / 2 + 0.2
                // = 2.2 each and ends 34.4 apart.
                const double push = (gap - dist) / 2 + r::pushExtra;
                const QPointF step(push * dx / dist, push * dy / dist);
                q[j] -= step;
                q[k] += step;
                moved = true;
            }
        }
        // Clamping can bring markers together again at the edges; after a pass that pushed, the
        // next one looks at them again while passes remain.
        for (QPointF& p : q) {
            p.setX(std::clamp(p.x(), half, maxX));
            p.setY(std::clamp(p.y(), half, maxY));
        }
        if (!moved) break;
    }
    return q;
}

QColor gradeMarkerColor(const QString& grade)
{
    namespace c = gradeMarkerColors;
    const QString trimmed = grade.trimmed();
    if (trimmed == QStringLiteral("?")) return QColor::fromRgba(c::unknown);
    const std::optional<int> level = GradeUtils::toLevel(trimmed);
    if (!level) return QColor::fromRgba(c::unknown);
    // The bounds are inclusive and tested upwards, so level 6 is still medium and level 7 is hard.
    if (*level <= 2) return QColor::fromRgba(c::easy);
    if (*level <= 6) return QColor::fromRgba(c::medium);
    if (*level <= 10) return QColor::fromRgba(c::hard);
    return QColor::fromRgba(c::hardest);
}

}  // namespace vrex
