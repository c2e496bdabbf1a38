/*
 * Computes the figures, project list and header of a profile overview from values passed in.
 * Records and sends go through the same scope check into one tally, whose result is read only
 * after both loops.
 */
#include "features/profile/domain/OverviewValues.h"

#include <algorithm>

namespace vrex {

OverviewValues overviewValues(const OverviewInputs& inputs)
{
    OverviewValues out;
    ProfileStatsTally tally;
    bool anyRecord = false;
    // Sorted as pointers, copied once: a record is large to move about.
    std::vector<const RouteStat*> projects;
    if (inputs.records) {
        for (const RouteStat& record : *inputs.records) {
            if (!climbScopeAllows(inputs.scope, record.wallId)) continue;
            anyRecord = true;
            tally.addRecord(record);
            // A project is an unsent route with at least one attempt that was not dismissed. A
            // dismissed route still counts in the tally above.
            if (!record.sent && record.attempts >= 1 && !inputs.dismissed.contains(record.routeId)) projects.push_back(&record);
        }
    }
    if (inputs.sends) {
        for (const RouteStat& send : *inputs.sends) {
            if (climbScopeAllows(inputs.scope, send.wallId)) tally.addSend(send);
        }
    }
    out.stats = tally.result();
    // Both lists must be present, so one that is absent is not taken for an empty one.
    out.noActivity = inputs.sends && inputs.records && out.stats.sends == 0 && !anyRecord;
    // The stable sort keeps ties in record order: attempts 3, 7, 3 become 7, then the first 3,
    // then the second.
    std::stable_sort(projects.begin(), projects.end(),
                     [](const RouteStat* a, const RouteStat* b) { return a->attempts > b->attempts; });
    out.inProgress.reserve(projects.size());
    for (const RouteStat* project : projects) out.inProgress.push_back(*project);
    return out;
}

OverviewHeader overviewHeader(const std::optional<AppUser>& fresh, const std::optional<AppUser>& given,
                              const QString& climberName, const QDateTime& now)
{
    OverviewHeader out;
    // Chosen apart from the user below: if fresh has no email, the given one is shown although the
    // user is still fresh.
    const QString email = fresh && !fresh->email.isEmpty() ? fresh->email : given ? given->email : QString();
    if (!email.isEmpty()) out.email = email;
    if (fresh) {
        out.user = *fresh;
    } else if (given) {
        out.user = *given;
    } else {
        out.user.email = email;
        out.user.displayName = climberName;
        out.user.createdAt = now;
    }
    return out;
}

bool overviewShowsTraining(const std::optional<AppUser>& fresh)
{
    // The given user is not consulted, so the answer is false until fresh is there.
    return fresh && showsTrainingTotals(*fresh);
}

}  // namespace vrex
