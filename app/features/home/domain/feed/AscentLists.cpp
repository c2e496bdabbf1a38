/*
 * Filters ascent records into the lists of sends and projects, with the current time passed in and
 * the kept records copied. latestSendsFrom drops shielded users and leaves the time window to
 * recentSends; projectsOf works on its own and also sorts.
 */
#include "features/home/domain/feed/AscentLists.h"

#include <algorithm>

namespace vrex {

std::int64_t latestSendsReadLimit(std::int64_t limit)
{
    // A limit of 15 gives (45 + 1) / 2 = 23, and 80 wants 120 but gets 100. Capping first also
    // keeps the multiplication from overflowing, and a negative limit becomes 0.
    const std::int64_t capped = std::clamp<std::int64_t>(limit, 0, latestSendsReadCap);
    const std::int64_t wanted = (capped * 3 + 1) / 2;  // ceil(capped × 1.5)
    return std::clamp(wanted, capped, latestSendsReadCap);
}

std::vector<RouteStat> recentSends(const std::vector<RouteStat>& records, const QDateTime& now,
                                   std::chrono::milliseconds window)
{
    std::vector<RouteStat> kept;
    for (const RouteStat& record : records) {
        if (!record.sent || record.routeId.isEmpty() || !record.sentAt) continue;
        // A send exactly as old as the window is still kept.
        if (record.sentAt->msecsTo(now) > window.count()) continue;
        kept.push_back(record);
    }
    return kept;
}

std::vector<RouteStat> latestSendsFrom(const std::vector<RouteStat>& records, const ContentShield& shield,
                                       const QDateTime& now, bool longWindow)
{
    std::vector<RouteStat> unblocked;
    for (const RouteStat& record : records)
        if (record.uid.isEmpty() || !shield.hidesUser(record.uid)) unblocked.push_back(record);
    const std::chrono::milliseconds window = longWindow ? std::chrono::milliseconds(longSendsWindow)
                                                        : std::chrono::milliseconds(shortSendsWindow);
    return recentSends(unblocked, now, window);
}

std::vector<RouteStat> projectsOf(const std::vector<RouteStat>& records, const QDateTime& now)
{
    const std::int64_t staleMs = std::chrono::milliseconds(projectStaleAfter).count();
    std::vector<RouteStat> projects;
    for (const RouteStat& record : records) {
        if (record.attempts <= 0 || record.sent || record.projectHidden) continue;
        // Here the bound itself is out: a project last tried exactly 60 days ago is dropped.
        if (record.lastTryAt && record.lastTryAt->msecsTo(now) >= staleMs) continue;
        projects.push_back(record);
    }
    // The stable sort leaves projects with equal attempts in the order they came in.
    std::stable_sort(projects.begin(), projects.end(),
                     [](const RouteStat& a, const RouteStat& b) { return a.attempts > b.attempts; });
    return projects;
}

}  // namespace vrex
