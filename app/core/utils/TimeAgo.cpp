/*
 * Turns a moment or a remaining duration into a catalogue text by picking the largest fitting
 * unit. Both age formatters measure against the app's clock and try the shared short steps first,
 * then count whole days in their own way. Units are truncated, never rounded up, so 119 minutes
 * reads as 1 hour.
 */
#include "core/utils/TimeAgo.h"

#include "platform/clock/Clock.h"

#include <algorithm>
#include <climits>

namespace vrex {

namespace {

using std::chrono::days;
using std::chrono::duration_cast;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

milliseconds ageOf(const QDateTime& time)
{
    return milliseconds{time.msecsTo(clock::Clock::current().now())};
}

// Whole units, truncated toward zero.
template <typename Unit>
std::int64_t whole(milliseconds d)
{
    return duration_cast<Unit>(d).count();
}

int asInt(std::int64_t n) { return static_cast<int>(std::clamp<std::int64_t>(n, INT_MIN, INT_MAX)); }

// The steps both age texts share: now, minutes, hours; none once the age reaches a day.
std::optional<QString> shortAge(const TimeTextStrings& strings, milliseconds age)
{
    // A negative age, from a time ahead of the clock, also lands here.
    if (whole<seconds>(age) < 60) return strings.timeAgoNow();
    if (whole<minutes>(age) < 60) return strings.timeAgoMinutes(asInt(whole<minutes>(age)));
    if (whole<hours>(age) < 24) return strings.timeAgoHours(asInt(whole<hours>(age)));
    return std::nullopt;
}

}  // namespace

QString formatTimeAgo(const TimeTextStrings& strings, const QDateTime& time)
{
    const milliseconds age = ageOf(time);
    if (auto text = shortAge(strings, age)) return *text;
    const std::int64_t d = whole<days>(age);
    if (d < 30) return strings.timeAgoDays(asInt(d));
    // Years are tested before months, so 364 days gives 12 months (364 / 30) and 365 days gives 1
    // year.
    if (d >= 365) return strings.timeAgoYears(asInt(d / 365));
    return strings.timeAgoMonths(asInt(d / 30));
}

std::optional<QString> formatAddedAgo(const TimeTextStrings& strings, const QDateTime& time)
{
    const milliseconds age = ageOf(time);
    if (auto text = shortAge(strings, age)) return text;
    const std::int64_t d = whole<days>(age);
    if (d < 7) return strings.timeAgoDays(asInt(d));
    // Day 55 is the last one told, as 7 weeks (55 / 7); day 56 gives none.
    if (d <= 55) return strings.timeAgoWeeks(asInt(d / 7));
    return std::nullopt;
}

QString formatTimeLeft(const TimeTextStrings& strings, milliseconds left)
{
    const std::int64_t d = whole<days>(left);
    const std::int64_t h = whole<hours>(left);
    const std::int64_t m = whole<minutes>(left);
    if (d > 0) return strings.timeLeftDaysHours(asInt(d), asInt(h % 24));
    // With under a minute left, or a negative rest, m is 0 or less and the clamp shows 1 minute.
    if (h < 1) return strings.timeLeftMinutes(asInt(std::clamp<std::int64_t>(m, 1, 59)));
    return strings.timeLeftHoursMinutes(asInt(h), asInt(m % 60));
}

}  // namespace vrex
