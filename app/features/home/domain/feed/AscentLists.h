#pragma once

#include "core/ascents/RouteStat.h"
#include "core/social/shield/ContentShield.h"

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <vector>

namespace vrex {

// The latest sends' windows: the home screen's and the page's.
inline constexpr std::chrono::days shortSendsWindow{14};
inline constexpr std::chrono::days longSendsWindow{31};
// Projects last tried this long ago or earlier are no longer listed.
inline constexpr std::chrono::days projectStaleAfter{60};
// The most ascent records one latest-sends read asks for.
inline constexpr std::int64_t latestSendsReadCap = 100;

// How many records a latest-sends list of that limit reads: half as many again, at least the limit
// and at most 100. The limit is capped at 100 first, so the bounds never cross.
std::int64_t latestSendsReadLimit(std::int64_t limit);

// The records, in their order, that are sends of a route with a send time no further back than the
// window (a send time in the future is kept).
std::vector<RouteStat> recentSends(const std::vector<RouteStat>& records, const QDateTime& now,
                                   std::chrono::milliseconds window);

// The latest sends as the home lists show them: the records of users the shield does not hide
// (a record without a user id is kept), then recentSends in the short or the long window. Not cut
// to any limit (the list does that).
std::vector<RouteStat> latestSendsFrom(const std::vector<RouteStat>& records, const ContentShield& shield,
                                       const QDateTime& now, bool longWindow);

// The open projects: tried, not sent, not taken off the list and tried within the last 60 days (or
// never dated), the most attempts first.
std::vector<RouteStat> projectsOf(const std::vector<RouteStat>& records, const QDateTime& now);

}  // namespace vrex
