/*
 * Builds ids from random characters; a batch id starts with the uid and the base-36 time.
 */
#include "core/analytics/ServiceIds.h"

#include "core/utils/RandomId.h"

namespace vrex {

QString newAnalyticsSessionId()
{
    return randomId(5);
}

QString newAnalyticsBatchId(const QString& uid, std::int64_t nowMs)
{
    return uid + QLatin1Char('_') + QString::number(static_cast<qlonglong>(nowMs), 36) + randomId(2);
}

}  // namespace vrex
