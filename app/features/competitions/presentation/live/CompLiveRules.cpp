/*
 * Turns a competition, the answer about participation and timestamps handed in by the caller into
 * the live page's choices: page, flags, tabs, next look at the time and sync chip. Nothing here
 * keeps state or reads a clock, so equal arguments give equal answers. The time check feeds the
 * flags and the flags alone decide the tabs, so a tab list fits the screen only when it is built
 * from the flags in use there.
 */
#include "features/competitions/presentation/live/CompLiveRules.h"

#include "platform/router/Location.h"

namespace vrex {

namespace {

bool liveIsOver(const CompetitionEntity& competition)
{
    return competition.status == CompetitionStatus::finished || competition.status == CompetitionStatus::migrated;
}

}  // namespace

bool compLiveNeedsParticipation(const CompetitionEntity& competition)
{
    return competition.scoringVersion == 2 && !liveIsOver(competition);
}

CompLivePage compLivePageFor(const CompetitionEntity* competition, const QString& uid,
                             std::optional<bool> participant)
{
    // The order matters: the pointer is dereferenced from the next test on, and the two version
    // tests leave exactly version 2 for the participation question.
    if (!competition || uid.isEmpty()) return CompLivePage::notAvailable;
    if (competition->scoringVersion > 2) return CompLivePage::updateRequired;
    if (competition->scoringVersion < 2) return CompLivePage::legacy;
    // With the version known to be 2, a false answer can only mean finished or migrated, so such a
    // competition opens for users who never joined.
    if (!compLiveNeedsParticipation(*competition)) return CompLivePage::live;
    // The backend refuses every write of a non-participant: the gate lets them join first.
    if (!participant) return CompLivePage::loading;
    return *participant ? CompLivePage::live : CompLivePage::gate;
}

QString compGateLocation(const QString& compId)
{
    return QStringLiteral("/competitions/") + router::encodePathSegment(compId) + QStringLiteral("/gate");
}

bool compTimeIsUp(const CompetitionEntity& competition, const QDateTime& serverNow)
{
    if (competition.overtime) return false;
    const std::optional<QDateTime> end = competition.plannedEndAt();
    if (!end) return false;
    return serverNow >= *end;
}

std::optional<std::chrono::milliseconds> compTimeUpDelay(const CompetitionEntity& competition,
                                                         const QDateTime& serverNow)
{
    if (competition.overtime || competition.pausedAt || competition.status != CompetitionStatus::running) {
        return std::nullopt;
    }
    const std::optional<QDateTime> end = competition.plannedEndAt();
    if (!end) return std::nullopt;
    const qint64 remaining = serverNow.msecsTo(*end);
    if (remaining < 0) return std::nullopt;
    // With 5000 ms left the answer is 5200 ms, and exactly at the end it is 200 ms; one
    // millisecond later nothing is armed.
    return std::chrono::milliseconds(remaining) + compLiveTiming::timeUpGrace;
}

CompLiveFlags compLiveFlags(const CompetitionEntity& competition, bool scorecardFinished, bool hasMapUrl,
                            const QDateTime& serverNow)
{
    CompLiveFlags flags;
    flags.running = competition.status == CompetitionStatus::running;
    flags.over = liveIsOver(competition);
    // A pausedAt value on a competition that is not running does not count as paused.
    flags.paused = flags.running && competition.pausedAt.has_value();
    // A pause masks the time-up state; editing stays blocked all the same, through paused.
    flags.timeUp = flags.running && !flags.paused && compTimeIsUp(competition, serverNow);
    flags.finished = scorecardFinished;
    flags.editable = flags.running && !flags.paused && !flags.finished && !flags.timeUp;
    flags.showBoard = competition.showLiveLeaderboard || flags.over;
    flags.hasMap = competition.showMap && hasMapUrl;
    flags.tabbed = (flags.showBoard || flags.hasMap) && competition.status != CompetitionStatus::scheduled;
    // Must agree with the order in compLiveTabs: once over, showBoard is always true, so the final
    // results take index 0 and the boulders index 1. Before that the boulders come first.
    flags.bouldersTab = flags.over ? 1 : 0;
    return flags;
}

std::vector<CompLiveTab> compLiveTabs(const CompLiveFlags& flags)
{
    std::vector<CompLiveTab> tabs;
    if (!flags.tabbed) return tabs;
    if (flags.over) {
        if (flags.showBoard) tabs.push_back(CompLiveTab::finalResults);
        tabs.push_back(CompLiveTab::boulders);
        if (flags.hasMap) tabs.push_back(CompLiveTab::map);
        return tabs;
    }
    tabs.push_back(CompLiveTab::boulders);
    if (flags.hasMap) tabs.push_back(CompLiveTab::map);
    if (flags.showBoard) tabs.push_back(CompLiveTab::ranking);
    return tabs;
}

std::vector<CompetitionBoulder> completeBoulders(const std::vector<CompetitionBoulder>& boulders)
{
    std::vector<CompetitionBoulder> out;
    out.reserve(boulders.size());
    for (const CompetitionBoulder& boulder : boulders) {
        if (!boulder.incomplete) out.push_back(boulder);
    }
    return out;
}

CompSyncLook compSyncLookOf(ScorecardSyncStatus status, const std::optional<QDateTime>& pendingSince,
                            const QDateTime& localNow)
{
    if (status == ScorecardSyncStatus::synced) return CompSyncLook::saved;
    if (status == ScorecardSyncStatus::error) return CompSyncLook::error;
    // Exactly 6000 ms of waiting still looks pending, 6001 ms looks offline. Without a start time
    // the look stays pending however long it takes.
    if (status == ScorecardSyncStatus::pending && pendingSince &&
        pendingSince->msecsTo(localNow) > compLiveTiming::offlineAfter.count()) {
        return CompSyncLook::offline;
    }
    return CompSyncLook::pending;
}

}  // namespace vrex
