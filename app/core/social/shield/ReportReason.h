#pragma once

#include <QString>

namespace vrex {

namespace reportLimits {
// What the details field takes.
inline constexpr int maxDetailsLength = 300;
// What a stored reason holds at most.
inline constexpr int maxReasonLength = 500;
}  // namespace reportLimits

// The reason as the report stores it before the cut: the chosen label, then " — " and the trimmed
// details when they are not blank.
QString composeReportReason(const QString& label, const QString& details);

// The reason trimmed and cut to its first 500 characters (never inside a character made of two
// UTF-16 units).
QString storedReportReason(const QString& reason);

}  // namespace vrex
