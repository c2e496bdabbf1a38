#include "core/analytics/ServiceIds.h"

#include "platform/crypto/SecureRandom.h"

namespace vrex {

namespace {
constexpr QStringView kServiceIdAlphabet = u"abcdefghijklmnopqrstuvwxyz0123456789";
}

QString randomServiceId(int length)
{
    return crypto::randomString(length, kServiceIdAlphabet);
}

QString newAnalyticsSessionId()
{
    return randomServiceId(5);
}

QString newAnalyticsBatchId(const QString& uid, std::int64_t nowMs)
{
    return uid + QLatin1Char('_') + QString::number(static_cast<qlonglong>(nowMs), 36) + randomServiceId(2);
}

}  // namespace vrex
