/*
 * Turns typed text into a stored length and back, and works out the start and days offered by the
 * pickers. The functions keep no state and take the current time as an argument, so the same input
 * gives the same result.
 */
#include "features/competitions/presentation/host/CompScheduleRules.h"

#include <algorithm>

namespace vrex {

QString compLengthDigits(const QString& typed)
{
    QString digits;
    for (const QChar c : typed) {
        // ASCII digits only: other scripts' digits would not parse as the number shown.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
        // Checked after each character, so "12345" ends as "1234" and the rest is not read.
        if (digits.size() == compScheduleRules::maxLengthDigits) break;
    }
    return digits;
}

// "90" gives 90, "2000" gives 1440, and "0" or "abc" gives none.
std::optional<std::int64_t> compLengthMinutes(const QString& text)
{
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    if (!ok || number < 1) return std::nullopt;
    return std::clamp<std::int64_t>(number, 1, compScheduleRules::longestMinutes);
}

QString compLengthText(const std::optional<std::int64_t>& stored)
{
    return stored ? QString::number(*stored) : QString();
}

QDateTime compProposedStart(const std::optional<QDateTime>& stored, const QDateTime& now)
{
    return stored ? stored->toLocalTime() : now.toLocalTime().addSecs(3600);
}

// The comparison is between moments, not days: a start proposed for earlier today also opens on
// today.
QDate compPickerInitialDay(const QDateTime& proposed, const QDateTime& now)
{
    return proposed < now ? now.toLocalTime().date() : proposed.toLocalTime().date();
}

QDate compPickerFirstDay(const QDateTime& now)
{
    return QDate(now.toLocalTime().date().year() - 1, 1, 1);
}

QDate compPickerLastDay(const QDateTime& now)
{
    return QDate(now.toLocalTime().date().year() + 3, 1, 1);
}

}  // namespace vrex
