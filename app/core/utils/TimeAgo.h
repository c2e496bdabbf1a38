#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace vrex {

// The catalogue texts the time texts are made of (keys of the message catalogue).
class TimeTextStrings {
public:
    virtual ~TimeTextStrings() = default;
    virtual QString timeAgoNow() const = 0;
    virtual QString timeAgoMinutes(int minutes) const = 0;
    virtual QString timeAgoHours(int hours) const = 0;
    virtual QString timeAgoDays(int days) const = 0;
    virtual QString timeAgoWeeks(int weeks) const = 0;
    virtual QString timeAgoMonths(int months) const = 0;
    virtual QString timeAgoYears(int years) const = 0;
    virtual QString timeLeftMinutes(int minutes) const = 0;
    virtual QString timeLeftDaysHours(int days, int hours) const = 0;
    virtual QString timeLeftHoursMinutes(int hours, int minutes) const = 0;
};

// Adapts any catalogue with members of these names (the generated AppLocalizations).
template <typename Catalogue>
class TimeTextsOf final : public TimeTextStrings {
public:
    explicit TimeTextsOf(const Catalogue& catalogue) : c_(catalogue) {}
    QString timeAgoNow() const override { return c_.timeAgoNow(); }
    QString timeAgoMinutes(int n) const override { return c_.timeAgoMinutes(n); }
    QString timeAgoHours(int n) const override { return c_.timeAgoHours(n); }
    QString timeAgoDays(int n) const override { return c_.timeAgoDays(n); }
    QString timeAgoWeeks(int n) const override { return c_.timeAgoWeeks(n); }
    QString timeAgoMonths(int n) const override { return c_.timeAgoMonths(n); }
    QString timeAgoYears(int n) const override { return c_.timeAgoYears(n); }
    QString timeLeftMinutes(int n) const override { return c_.timeLeftMinutes(n); }
    QString timeLeftDaysHours(int d, int h) const override { return c_.timeLeftDaysHours(d, h); }
    QString timeLeftHoursMinutes(int h, int m) const override { return c_.timeLeftHoursMinutes(h, m); }

private:
    const Catalogue& c_;
};

// How long ago a comment or a send happened: now, minutes, hours, days (< 30), months, years
// (from 365 days). A time in the future says "now". Ages count from the local clock.
QString formatTimeAgo(const TimeTextStrings& strings, const QDateTime& time);

// How long ago a route was added, in days and then weeks; none from 8 weeks on (not worth saying).
std::optional<QString> formatAddedAgo(const TimeTextStrings& strings, const QDateTime& time);

// The time left in a window: days and hours, hours and minutes, or minutes (at least 1).
QString formatTimeLeft(const TimeTextStrings& strings, std::chrono::milliseconds left);

}  // namespace vrex
