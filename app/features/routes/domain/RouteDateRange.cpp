/*
 * Turns a clock reading into a date picker's bounds and its opening day, reading days in local
 * time.
 */
#include "features/routes/domain/RouteDateRange.h"

#include <algorithm>

namespace vrex {

namespace {

const QDate kFirstRouteDate(1980, 1, 1);

}  // namespace

RouteDateRange RouteDateRange::endingAt(const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    // A clock before 1980 gives a one-day range, so last never precedes first, as std::clamp in
    // initial requires.
    return {kFirstRouteDate, std::max(today, kFirstRouteDate)};
}

QDate RouteDateRange::initial(const std::optional<QDateTime>& chosen) const
{
    const QDate date = chosen ? chosen->toLocalTime().date() : last;
    return std::clamp(date, first, last);
}

}  // namespace vrex
