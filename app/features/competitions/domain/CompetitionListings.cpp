/*
 * Orders and filters competition lists for three audiences: organisers, walls and spectators. Each
 * function takes its list by value and returns the changed copy, so the caller's list stays
 * intact. Both sorts are stable, which leaves equal entries in their incoming order, and the
 * spectator list is filtered without being sorted.
 */
#include "features/competitions/domain/CompetitionListings.h"

#include <algorithm>

namespace vrex {

namespace {

// The planned start, else the creation time, in milliseconds.
qint64 compListStartKey(const CompetitionEntity& competition)
{
    return (competition.scheduledStartAt ? *competition.scheduledStartAt : competition.createdAt).toMSecsSinceEpoch();
}

// Scheduled counts as live here too, so this means "not over yet" rather than "running now".
bool compListIsLive(CompetitionStatus status)
{
    return status == CompetitionStatus::running || status == CompetitionStatus::scheduled;
}

}  // namespace

int competitionStatusPriority(CompetitionStatus status)
{
    switch (status) {
    case CompetitionStatus::running: return 0;
    case CompetitionStatus::scheduled: return 1;
    case CompetitionStatus::finished: return 2;
    case CompetitionStatus::migrated: return 3;
    }
    return 3;
}

std::vector<CompetitionEntity> sortedForOrganizers(std::vector<CompetitionEntity> competitions)
{
    std::stable_sort(competitions.begin(), competitions.end(), [](const CompetitionEntity& a, const CompetitionEntity& b) {
        const int pa = competitionStatusPriority(a.status);
        const int pb = competitionStatusPriority(b.status);
        if (pa != pb) return pa < pb;
        // Equal priorities mean both share a status, so checking one is enough. Running and
        // scheduled ones go earliest start first, finished and migrated ones newest creation
        // first.
        if (compListIsLive(a.status)) return compListStartKey(a) < compListStartKey(b);
        return a.createdAt.toMSecsSinceEpoch() > b.createdAt.toMSecsSinceEpoch();
    });
    return competitions;
}

std::vector<CompetitionEntity> shownOnWalls(std::vector<CompetitionEntity> competitions)
{
    std::erase_if(competitions, [](const CompetitionEntity& c) { return c.isHiddenFromWalls; });
    std::stable_sort(competitions.begin(), competitions.end(), [](const CompetitionEntity& a, const CompetitionEntity& b) {
        const bool ra = a.status == CompetitionStatus::running;
        const bool rb = b.status == CompetitionStatus::running;
        // A running competition planned for 12:00 therefore precedes a scheduled one planned for
        // 10:00; the start time decides only within the same group. Finished ones are not removed
        // and sort among the scheduled.
        if (ra != rb) return ra;
        return compListStartKey(a) < compListStartKey(b);
    });
    return competitions;
}

std::vector<CompetitionEntity> shownToSpectators(std::vector<CompetitionEntity> competitions)
{
    // Drafts are removed even when their status is scheduled, so the status alone does not make a
    // competition visible.
    std::erase_if(competitions, [](const CompetitionEntity& c) { return c.draft || !compListIsLive(c.status); });
    return competitions;
}

}  // namespace vrex
