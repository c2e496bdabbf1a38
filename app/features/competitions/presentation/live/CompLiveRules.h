#pragma once

// The live scoring page's decisions as pure functions of the competition, the climber's scorecard
// and the clocks, so every screen state can be checked without a window.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/presentation/providers/ScorecardSyncState.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace vrex {

namespace compLiveTiming {
// The time-up rebuild runs this long after the planned end, so the end has surely passed.
inline constexpr std::chrono::milliseconds timeUpGrace{200};
// The chip's pending look turns into the offline look after this long.
inline constexpr std::chrono::milliseconds offlineAfter{6000};
inline constexpr std::chrono::milliseconds chipRefresh{2000};
inline constexpr std::chrono::milliseconds highlightFor{2400};
}  // namespace compLiveTiming

// Which page the live route shows.
enum class CompLivePage {
    loading,         // the competition, or whether the user takes part, is not known yet
    notAvailable,    // no such competition, or nobody signed in
    updateRequired,  // a scoring version this app does not know
    gate,            // signed in but not a participant of a competition still to be scored: join first
    live,            // scoring version 2
    legacy,          // scoring version 1 or lower: read-only results
};

// `participant` is none while unknown. Only a version-2 competition that is not over asks for it.
CompLivePage compLivePageFor(const CompetitionEntity* competition, const QString& uid,
                             std::optional<bool> participant);

// Whether the answer about participation matters for the page (a version-2 competition not over).
bool compLiveNeedsParticipation(const CompetitionEntity& competition);

// The route of the join gate of a competition (the id as one path segment).
QString compGateLocation(const QString& compId);

struct CompLiveFlags {
    bool running = false;
    bool over = false;
    bool paused = false;
    bool timeUp = false;
    bool finished = false;
    bool editable = false;
    bool showBoard = false;
    bool hasMap = false;
    bool tabbed = false;
    int bouldersTab = 0;

    bool operator==(const CompLiveFlags&) const = default;
};

// The planned time is up on the server clock (the end instant counts as up); never in overtime or
// without a planned end.
bool compTimeIsUp(const CompetitionEntity& competition, const QDateTime& serverNow);

// How long until the page must look at the time again: the remaining time plus the grace; none when
// nothing is to be armed (overtime, paused, not running, no planned end, already past).
std::optional<std::chrono::milliseconds> compTimeUpDelay(const CompetitionEntity& competition,
                                                         const QDateTime& serverNow);

CompLiveFlags compLiveFlags(const CompetitionEntity& competition, bool scorecardFinished, bool hasMapUrl,
                            const QDateTime& serverNow);

enum class CompLiveTab { finalResults, boulders, map, ranking };

// The tabs in order; empty when the page is not tabbed.
std::vector<CompLiveTab> compLiveTabs(const CompLiveFlags& flags);

// The boulders that take part in scoring: the incomplete ones dropped, the order kept.
std::vector<CompetitionBoulder> completeBoulders(const std::vector<CompetitionBoulder>& boulders);

// The sync chip's look, first match wins.
enum class CompSyncLook { saved, error, offline, pending };

// `localNow` on the local clock, like `pendingSince`.
CompSyncLook compSyncLookOf(ScorecardSyncStatus status, const std::optional<QDateTime>& pendingSince,
                            const QDateTime& localNow);

}  // namespace vrex
