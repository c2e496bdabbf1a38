#pragma once

#include "core/routes/RoutePoint.h"
#include "features/competitions/domain/BoulderAttempt.h"
#include "features/competitions/domain/CompetitionBoulder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

// What the live tile shows and offers for a (normalized) result.
struct BoulderTileState {
    bool topped = false;
    bool flash = false;
    std::optional<std::int64_t> zoneAt;
    std::int64_t topAttempt = 1;
    std::int64_t nextAttempt = 1;
    // The zone sits on an attempt at or after the last failed one: attempts cannot be removed.
    bool zoneLocksFailed = false;
    bool canDecFailed = false;
    bool canIncFailed = false;
    bool canReachZone = false;
    bool canUndoZone = false;
    bool operator==(const BoulderTileState&) const = default;
};

BoulderTileState boulderTileState(const BoulderAttempt& result);

// The tile's own copy after the host passed `next` (it passed `previous` before): a none after a
// result clears it, a result replaces it only when there is none or it is newer.
std::optional<BoulderAttempt> followHostResult(const std::optional<BoulderAttempt>& local,
                                               const std::optional<BoulderAttempt>& previous,
                                               const std::optional<BoulderAttempt>& next);

// The authors to show: the creator (else the competition's creator), then the co-authors, trimmed
// and capitalised, without empty names and repeats that differ only in case.
QStringList boulderAuthorNames(const CompetitionBoulder& boulder, const QString& competitionCreatorName);

// The boulder's hold points as route holds (an unknown type is a movement hold, an unknown size medium).
QList<RoutePoint> boulderRoutePoints(const std::vector<CompetitionBoulderPoint>& points);

}  // namespace vrex
