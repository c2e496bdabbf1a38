#include "features/profile/domain/OverviewValues.h"

#include <algorithm>

namespace vrex {

OverviewValues overviewValues(const OverviewInputs& inputs)
{
    OverviewValues out;
    ProfileStatsTally tally;
    bool anyRecord = false;
    if (inputs.records) {
        for (const RouteStat& record : *inputs.records) {
            if (!climbScopeAllows(inputs.scope, record.wallId)) continue;
            anyRecord = true;
            tally.addRecord(record);
            if (!record.sent && record.attempts >= 1 && !inputs.dismissed.contains(record.routeId))
                out.inProgress.push_back(record);
        }
    }
    if (inputs.sends) {
        for (const RouteStat& send : *inputs.sends) {
            if (climbScopeAllows(inputs.scope, send.wallId)) tally.addSend(send);
        }
    }
    out.stats = tally.result();
    out.noActivity = inputs.sends && inputs.records && out.stats.sends == 0 && !anyRecord;
    std::stable_sort(out.inProgress.begin(), out.inProgress.end(),
                     [](const RouteStat& a, const RouteStat& b) { return a.attempts > b.attempts; });
    return out;
}

OverviewHeader overviewHeader(const std::optional<AppUser>& fresh, const std::optional<AppUser>& given,
                              const QString& climberName, const QDateTime& now)
{
    OverviewHeader out;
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
    if (!fresh) return false;
    return fresh->trainingDurationSeconds.value_or(0) >= 1 || fresh->completedTrainings.value_or(0) >= 1;
}

}  // namespace vrex
