#pragma once

#include <QString>

#include <cstdint>

namespace vrex {

// The analytics session id of this run: 5 characters.
QString newAnalyticsSessionId();

// The document id of an analytics batch: the uid, "_", the time in milliseconds since the epoch in
// base 36 (digits and lower-case letters), then 2 random characters. The uid prefix is what the
// access rules check.
QString newAnalyticsBatchId(const QString& uid, std::int64_t nowMs);

}  // namespace vrex
