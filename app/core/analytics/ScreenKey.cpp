/*
 * Reduces a router location to a short key, so that visits to the same kind of screen are recorded
 * alike whatever ids the path holds.
 */
#include "core/analytics/ScreenKey.h"

#include <QStringList>

#include <algorithm>

namespace vrex {

namespace {

constexpr int kMaxSegments = 5;
constexpr int kLongSegment = 14;
constexpr int kMinIdLength = 6;

bool isAsciiAlphanumeric(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Ids would make every screen unique; the key keeps only the screen's shape.
bool looksLikeId(const QString& segment)
{
    if (segment.size() > kLongSegment) return true;
    // Short segments such as "route" stay even with digits in them. From 6 to 14 characters both
    // tests decide: "Ab12cd34Ef" is an id, while "settings" has no digit and "abc-123" has a
    // hyphen, so both stay.
    if (segment.size() < kMinIdLength) return false;
    const bool alphanumeric = std::all_of(segment.begin(), segment.end(), isAsciiAlphanumeric);
    const bool hasDigit = std::any_of(segment.begin(), segment.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return alphanumeric && hasDigit;
}

}  // namespace

QString screenKeyOf(const QString& location)
{
    QString path = location.section(QLatin1Char('?'), 0, 0);
    path = path.section(QLatin1Char('#'), 0, 0);
    QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() > kMaxSegments) segments = segments.mid(0, kMaxSegments);
    for (QString& segment : segments) {
        if (looksLikeId(segment)) segment = QStringLiteral(":id");
    }
    return segments.isEmpty() ? QStringLiteral("home") : segments.join(QLatin1Char('/'));
}

}  // namespace vrex
