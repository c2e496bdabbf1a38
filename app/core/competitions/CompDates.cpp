#include "core/competitions/CompDates.h"

#include "core/utils/FsParse.h"
#include "platform/clock/Clock.h"

namespace vrex {

std::optional<QDateTime> compOptionalDate(const firestore::Value& value)
{
    // Only timestamps, date-times and texts count here; numbers are not dates in these records.
    if (value.is<firestore::Timestamp>() || value.is<QDateTime>() || value.is<QString>()) return FsParse::dateOrNull(value);
    return std::nullopt;
}

QDateTime compRequiredDate(const firestore::Value& value)
{
    if (const std::optional<QDateTime> date = compOptionalDate(value)) return *date;
    return clock::Clock::current().now();
}

}  // namespace vrex
