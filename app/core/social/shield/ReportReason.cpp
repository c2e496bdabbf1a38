#include "core/social/shield/ReportReason.h"

namespace vrex {

QString composeReportReason(const QString& label, const QString& details)
{
    const QString trimmed = details.trimmed();
    if (trimmed.isEmpty()) return label;
    return label + QStringLiteral(" \u2014 ") + trimmed;
}

QString storedReportReason(const QString& reason)
{
    const QString trimmed = reason.trimmed();
    if (trimmed.size() <= reportLimits::maxReasonLength) return trimmed;
    qsizetype end = reportLimits::maxReasonLength;
    if (trimmed.at(end - 1).isHighSurrogate()) --end;
    // A cut may leave a space at the new end.
    return trimmed.left(end).trimmed();
}

}  // namespace vrex
