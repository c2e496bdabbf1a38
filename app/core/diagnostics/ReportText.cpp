/*
 * Small formatters for the texts in reports, snapshots and breadcrumbs, none of which keeps any
 * state. The upload pass uses the UTC day both for its daily count and in document paths.
 */
#include "core/diagnostics/ReportText.h"

#include <cstdlib>

namespace vrex {

QString clipText(const QString& text, int limit)
{
    // A limit below 1 means no cut at all. With limit 5, "abcdefgh" becomes "abcd…".
    if (limit < 1 || text.size() <= limit) return text;
    return text.left(limit - 1) + QStringLiteral("…");
}

QString utcDayText(const QDateTime& moment)
{
    return moment.toUTC().date().toString(QStringLiteral("yyyyMMdd"));
}

QString isoUtcText(const QDateTime& moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

QString breadcrumbText(std::chrono::milliseconds sinceStart, const QString& category, const QString& message)
{
    const QString text = QLatin1Char('+') + QString::number(static_cast<double>(sinceStart.count()) / 1000.0, 'f', 1) +
                         QStringLiteral("s ") + category + QStringLiteral(": ") + message;
    return text.left(kBreadcrumbLength);
}

QString utcOffsetText(int offsetSeconds)
{
    // The sign is written once, in front, so the divisions work on the magnitude: -12600 gives 3
    // hours and 30 minutes, "-3:30:00.000000".
    const int magnitude = std::abs(offsetSeconds);
    return QString::fromLatin1(offsetSeconds < 0 ? "-" : "") + QString::number(magnitude / 3600) + QLatin1Char(':') +
           QStringLiteral("%1").arg(magnitude / 60 % 60, 2, 10, QLatin1Char('0')) + QLatin1Char(':') +
           QStringLiteral("%1").arg(magnitude % 60, 2, 10, QLatin1Char('0')) + QStringLiteral(".000000");
}

}  // namespace vrex
