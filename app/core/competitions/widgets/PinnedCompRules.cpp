/*
 * Judges a competition from its status and the user's id, keeping nothing between calls. The lock
 * and the tap target rest on the same two tests, so a card is locked exactly when it has no tap
 * location.
 */
#include "core/competitions/widgets/PinnedCompRules.h"

namespace vrex {

bool isPinnedCompSpectator(const CompetitionEntity& competition, const std::optional<QString>& uid)
{
    if (!uid || uid->isEmpty()) return false;
    return competition.spectatorIds.contains(*uid) && !competition.isOrganizer(uid);
}

PinnedCompStatus pinnedCompStatus(const CompetitionEntity& competition)
{
    switch (competition.status) {
    case CompetitionStatus::scheduled: return PinnedCompStatus::preparing;
    case CompetitionStatus::running: return PinnedCompStatus::running;
    case CompetitionStatus::finished:
    case CompetitionStatus::migrated: return PinnedCompStatus::none;
    }
    return PinnedCompStatus::none;
}

bool isPinnedCompLocked(const CompetitionEntity& competition, const std::optional<QString>& uid)
{
    return competition.status != CompetitionStatus::running && !isPinnedCompSpectator(competition, uid);
}

std::optional<QString> pinnedCompTapLocation(const CompetitionEntity& competition, const std::optional<QString>& uid)
{
    const QString base = QStringLiteral("/competitions/") + competition.id;
    // The spectator test comes first because a spectator of a running competition meets both
    // conditions: for id "c1" they get "/competitions/c1/watch", everyone else
    // "/competitions/c1/gate".
    if (isPinnedCompSpectator(competition, uid)) return base + QStringLiteral("/watch");
    if (competition.status == CompetitionStatus::running) return base + QStringLiteral("/gate");
    return std::nullopt;
}

}  // namespace vrex
