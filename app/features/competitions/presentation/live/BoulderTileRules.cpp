/*
 * Turns a boulder and its scored result into what the live tile displays and permits. The
 * functions keep no state and touch no widget, so they depend on their arguments alone. One
 * derives the buttons' permissions, one settles whether the tile's own result or the host's wins,
 * and two prepare author names and hold points for display.
 */
#include "features/competitions/presentation/live/BoulderTileRules.h"

#include "core/routes/HoldMarkerSize.h"
#include "core/routes/HoldType.h"
#include "core/utils/AuthorNames.h"
#include "features/competitions/domain/LiveActions.h"

#include <algorithm>

namespace vrex {

BoulderTileState boulderTileState(const BoulderAttempt& result)
{
    BoulderTileState s;
    s.topped = result.tops > 0;
    s.flash = s.topped && result.failedAttempts == 0;
    s.zoneAt = LiveActions::zoneAt(result);
    // A top without a stored attempt number counts as the try after the failed ones: 3 failed
    // gives attempt 4. The floor of 1 covers a stored number below it.
    s.topAttempt = std::max<std::int64_t>(1, result.attemptsToTop.value_or(result.failedAttempts + 1));
    s.nextAttempt = result.failedAttempts + 1;
    // With 3 failed attempts, a zone at 3 or 4 blocks removal; a zone at 2 lets one go, which
    // leaves 2 failed and locks from there.
    s.zoneLocksFailed = s.zoneAt && *s.zoneAt >= result.failedAttempts;
    s.canDecFailed = result.failedAttempts >= 1 && !s.topped && !s.zoneLocksFailed;
    s.canIncFailed = !s.topped;
    s.canReachZone = !s.zoneAt && !s.topped;
    s.canUndoZone = s.zoneAt && !s.topped;
    return s;
}

std::optional<BoulderAttempt> followHostResult(const std::optional<BoulderAttempt>& local,
                                               const std::optional<BoulderAttempt>& previous,
                                               const std::optional<BoulderAttempt>& next)
{
    // None after none keeps the local result, so a tap the host has not passed back yet survives.
    if (!next) return previous ? std::nullopt : local;
    // Equal times keep the local copy.
    if (!local || next->updatedAt > local->updatedAt) return next;
    return local;
}

QStringList boulderAuthorNames(const CompetitionBoulder& boulder, const QString& competitionCreatorName)
{
    QStringList raw;
    QString creator = boulder.creatorName.trimmed();
    if (creator.isEmpty()) creator = competitionCreatorName.trimmed();
    if (!creator.isEmpty()) raw << creator;
    for (const QString& name : boulder.coAuthorNames)
        if (!name.trimmed().isEmpty()) raw << name.trimmed();
    QStringList names;
    for (const QString& name : raw) {
        const QString shown = capitalizeName(name);
        if (shown.isEmpty()) continue;
        // The earlier entry stays, so a creator repeated among the co-authors remains first.
        const bool repeat = std::any_of(names.cbegin(), names.cend(), [&](const QString& earlier) {
            return earlier.compare(shown, Qt::CaseInsensitive) == 0;
        });
        if (!repeat) names << shown;
    }
    return names;
}

QList<RoutePoint> boulderRoutePoints(const std::vector<CompetitionBoulderPoint>& points)
{
    QList<RoutePoint> out;
    out.reserve(static_cast<qsizetype>(points.size()));
    for (const CompetitionBoulderPoint& point : points) {
        RoutePoint hold;
        hold.x = point.x;
        hold.y = point.y;
        hold.photoIndex = static_cast<int>(point.photoIndex);
        if (point.outline) hold.outline = QList<double>(point.outline->cbegin(), point.outline->cend());
        hold.type = holdTypeFromNameOr(point.type, HoldType::movement);
        hold.size = holdMarkerSizeFromName(point.size).value_or(HoldMarkerSize::medium);
        out << hold;
    }
    return out;
}

}  // namespace vrex
