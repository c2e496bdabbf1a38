/*
 * Orders a route's ascent records and turns single records into optional row texts, where nullopt
 * means there is nothing to show.
 */
#include "features/routes/domain/detail/RouteSendRecords.h"

#include <algorithm>
#include <limits>

namespace vrex {

std::vector<RouteStat> sendsNewestFirst(std::vector<RouteStat> records)
{
    // Two records without a time compare as equal and keep their given order; testing `a` first
    // keeps this a valid strict ordering.
    std::stable_sort(records.begin(), records.end(), [](const RouteStat& a, const RouteStat& b) {
        if (!a.sentAt) return false;
        if (!b.sentAt) return true;
        return *a.sentAt > *b.sentAt;
    });
    return records;
}

std::optional<QString> sendAttemptsText(const RouteStat& record)
{
    if (record.attempts <= 0 || record.triesUnknown) return std::nullopt;
    // A count and the times sign, the same in every language.
    return QString::number(record.attempts) + QChar(0x00D7);
}

std::optional<QString> sendClimberName(const RouteStat& record)
{
    const QString name = record.userName.value_or(QString()).trimmed();
    if (name.isEmpty()) return std::nullopt;
    return name;
}

}  // namespace vrex
