#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

namespace vrex {

// The text cut to `limit` characters: a longer one keeps its first limit − 1 characters and ends
// with "…", so that it is exactly `limit` long; a shorter one is unchanged.
QString clipText(const QString& text, int limit);

// The moment's date in UTC as year, month and day with nothing between them: "20260101".
QString utcDayText(const QDateTime& moment);

// The moment in UTC as ISO-8601 text with milliseconds, ending in "Z".
QString isoUtcText(const QDateTime& moment);

// One breadcrumb: "+12.3s route: /walls" (seconds since the start, one decimal), cut to its first
// 200 characters.
QString breadcrumbText(std::chrono::milliseconds sinceStart, const QString& category, const QString& message);
inline constexpr int kBreadcrumbLength = 200;

// An offset from UTC as hours, minutes, seconds and microseconds: "1:00:00.000000", "-3:30:00.000000".
QString utcOffsetText(int offsetSeconds);

}  // namespace vrex
