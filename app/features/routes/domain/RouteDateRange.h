#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

namespace vrex {

// The dates the route forms' date picker offers: 1 January 1980 to today, today taken from the
// app's clock, and the date it opens on.
struct RouteDateRange {
    QDate first;
    QDate last;

    static RouteDateRange endingAt(const QDateTime& now);

    // The tile's date, else today; kept within the range.
    QDate initial(const std::optional<QDateTime>& chosen) const;
    bool contains(QDate date) const { return date >= first && date <= last; }
};

}  // namespace vrex
