/*
 * Works out what the competition map draws, in free functions that keep no state. Boulders are
 * first filtered to those with a usable place; ids and spots are then built from that filtered
 * list in its order, so one index means the same boulder in each. Spots are measured inside the
 * fitted image box, and the leader lines pair them by index with where the pins stand now.
 */
#include "features/competitions/presentation/live/CompMapPins.h"

#include "core/walls/map/MarkerSpread.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

bool compMapFraction(const std::optional<double>& value)
{
    return value && std::isfinite(*value) && *value >= 0.0 && *value <= 1.0;
}

}  // namespace

bool compMapIsPinned(const CompetitionBoulder& boulder)
{
    return compMapFraction(boulder.mapX) && compMapFraction(boulder.mapY);
}

std::vector<CompetitionBoulder> compMapPinned(const std::vector<CompetitionBoulder>& boulders)
{
    std::vector<CompetitionBoulder> pinned;
    for (const CompetitionBoulder& boulder : boulders) {
        if (compMapIsPinned(boulder)) pinned.push_back(boulder);
    }
    return pinned;
}

QStringList compMapIds(const std::vector<CompetitionBoulder>& pinned)
{
    QStringList ids;
    ids.reserve(qsizetype(pinned.size()));
    for (const CompetitionBoulder& boulder : pinned) ids.push_back(boulder.id);
    return ids;
}

std::vector<QPointF> compMapSpots(const std::vector<CompetitionBoulder>& pinned, QRectF image)
{
    std::vector<QPointF> spots;
    spots.reserve(pinned.size());
    for (const CompetitionBoulder& boulder : pinned) {
        // With an image box starting at 50 and 200 wide, mapX 0.25 lands at 50 + 0.25 * 200 = 100.
        // An unset coordinate counts as 0 instead of dropping the boulder, which would shift the
        // indices of those after it.
        spots.emplace_back(image.left() + boulder.mapX.value_or(0) * image.width(),
                           image.top() + boulder.mapY.value_or(0) * image.height());
    }
    return spots;
}

QColor compMapPinColor(const BoulderAttempt* attempt, const CompetitionBoulder& boulder, bool showGrades)
{
    if (attempt) {
        // The flash test has to come before the plain top, which would also match it: one top with
        // no failed attempts is a flash, one top with two is a top. An attempt with none of these
        // counts falls through to the grade or accent colour.
        if (attempt->tops > 0 && attempt->failedAttempts == 0) return compMapPinColors::flash;
        if (attempt->tops > 0) return compMapPinColors::top;
        if (attempt->attemptsToZone.value_or(0) > 0) return compMapPinColors::zone;
        if (attempt->failedAttempts > 0) return compMapPinColors::tried;
    }
    if (showGrades && boulder.grade && !boulder.grade->isEmpty()) return gradeMarkerColor(*boulder.grade);
    return compMapPinColors::accent;
}

QString compMapPinTooltip(const CompetitionBoulder& boulder)
{
    return QString::number(boulder.order + 1) + QStringLiteral(". ") + boulder.name;
}

QString compMapPinObjectName(const QString& boulderId)
{
    return QStringLiteral("comp_map_pin_") + boulderId;
}

QSizeF compMapContentSize(double width, double height, bool heightBounded)
{
    return QSizeF(std::max(0.0, width), heightBounded ? std::max(0.0, height) : compMapRules::unboundedHeight);
}

QRectF compMapImageRect(QSizeF content, QSizeF image)
{
    // Without this an unknown image size would give an empty box and put the spots together in the
    // middle; now they spread over the whole content box. Otherwise an 800 x 400 image in a 400 x
    // 420 box becomes 400 x 200 with its top at 110.
    if (content.isEmpty() || image.isEmpty()) return QRectF(QPointF(0, 0), content);
    const QSizeF fitted = image.scaled(content, Qt::KeepAspectRatio);
    return QRectF(QPointF((content.width() - fitted.width()) / 2, (content.height() - fitted.height()) / 2), fitted);
}

double compMapPaintedScale(double scale)
{
    // Clamping lets NaN through, so it is caught first. Infinity also ends at the minimum here,
    // not at the maximum.
    if (!std::isfinite(scale)) return compMapRules::paintedMinScale;
    return std::clamp(scale, compMapRules::paintedMinScale, compMapRules::paintedMaxScale);
}

std::vector<CompMapLeader> compMapLeaders(const std::vector<QPointF>& spots, const std::vector<QPointF>& shown,
                                          double scale)
{
    const double s = compMapPaintedScale(scale);
    // Screen pixels become content pixels: at scale 4 the limit is 0.5, so zooming in can bring
    // out a line that was too short at rest. The clamped scale is at least 1, so the division is
    // sound.
    const double minDistance = compMapRules::leaderMinDistance / s;
    std::vector<CompMapLeader> leaders;
    const std::size_t n = std::min(spots.size(), shown.size());
    for (std::size_t i = 0; i < n; ++i) {
        const QLineF line(spots[i], shown[i]);
        // The stored index is the pin's, not the line's place in the result, since short lines are
        // left out.
        if (line.length() >= minDistance) leaders.push_back({int(i), line});
    }
    return leaders;
}

}  // namespace vrex
