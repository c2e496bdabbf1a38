#pragma once

// What the pinned card of a competition does for the signed-in user: whether they watch it as a
// spectator, which status it names, whether it is locked and where a tap leads. No widgets.
#include "core/competitions/CompetitionEntity.h"

#include <QString>

#include <optional>

namespace vrex {

// A signed-in spectator who is not one of the organisers (organisers listed as spectators score).
bool isPinnedCompSpectator(const CompetitionEntity& competition, const std::optional<QString>& uid);

// The status the card names: "Getting ready" while scheduled, "Running" while running, none after.
enum class PinnedCompStatus { none, preparing, running };
PinnedCompStatus pinnedCompStatus(const CompetitionEntity& competition);

// Not running and not watched by this user: the card leads nowhere.
bool isPinnedCompLocked(const CompetitionEntity& competition, const std::optional<QString>& uid);

// The page a tap pushes: the watch page for a spectator, the join gate of a running competition,
// none for a locked card.
std::optional<QString> pinnedCompTapLocation(const CompetitionEntity& competition, const std::optional<QString>& uid);

}  // namespace vrex
