#include "core/competitions/CompDates.h"

#include "core/utils/FsParse.h"
#include "platform/clock/Clock.h"

namespace vrex {

QDateTime compRequiredDate(const firestore::Value& value)
{
    // Only timestamps, date-times and texts count here; numbers are not dates in these records.
    if (value.is<firestore::Timestamp>() || value.is<QDateTime>() || value.is<QString>()) {
        if (const std::optional<QDateTime> date = FsParse::dateOrNull(value)) return *date;
    }
    return clock::Clock::current().now();
}

}  // namespace vrex
