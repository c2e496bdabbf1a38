#pragma once

#include "features/competitions/domain/Scorecard.h"

#include <QDateTime>

#include <optional>

namespace vrex {

// Where a scorecard stands against the server, in this order.
enum class ScorecardSyncStatus { loading, synced, pending, error };

// What the scoring screens show of one climber's scorecard.
struct ScorecardSyncState {
    // The local scorecard, with every change applied at once.
    Scorecard scorecard;
    ScorecardSyncStatus status = ScorecardSyncStatus::loading;
    // Local time since which changes have waited for the server; none once synced.
    std::optional<QDateTime> pendingSince;

    // A copy with the status; none keeps the scorecard or pendingSince; clearPendingSince clears it
    // whatever was given.
    ScorecardSyncState copyWith(ScorecardSyncStatus nextStatus, std::optional<Scorecard> nextScorecard = std::nullopt,
                                std::optional<QDateTime> nextPendingSince = std::nullopt,
                                bool clearPendingSince = false) const
    {
        ScorecardSyncState next = *this;
        next.status = nextStatus;
        if (nextScorecard) next.scorecard = std::move(*nextScorecard);
        if (nextPendingSince) next.pendingSince = nextPendingSince;
        if (clearPendingSince) next.pendingSince.reset();
        return next;
    }

    bool operator==(const ScorecardSyncState&) const = default;
};

}  // namespace vrex
