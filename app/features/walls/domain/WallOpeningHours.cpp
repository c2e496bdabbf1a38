/*
 * Holds the table of stored day names and the two ways through it. Writing goes by each day's
 * first name, reading tries all of them in order.
 */
#include "features/walls/domain/WallOpeningHours.h"

namespace vrex {

const std::vector<OpeningDay>& openingDays()
{
    static const std::vector<OpeningDay> days{
        {1, {QStringLiteral("Pondelok")}},
        {2, {QStringLiteral("Utorok")}},
        {3, {QStringLiteral("Streda")}},
        {4, {QStringLiteral("Štvrtok"), QStringLiteral("Stvrtok")}},
        {5, {QStringLiteral("Piatok")}},
        {6, {QStringLiteral("Sobota")}},
        {7, {QStringLiteral("Nedeľa"), QStringLiteral("Nedela")}},
    };
    return days;
}

const QStringList& openingHoursDayKeys()
{
    static const QStringList keys = [] {
        QStringList first;
        // Taking the first name requires every day in the table to have at least one.
        for (const OpeningDay& day : openingDays()) first.append(day.storedNames.first());
        return first;
    }();
    return keys;
}

QMap<QString, QString> editedOpeningHours(const QMap<QString, QString>& typed)
{
    QMap<QString, QString> hours;
    for (const QString& day : openingHoursDayKeys()) {
        const QString text = typed.value(day).trimmed();
        if (!text.isEmpty()) hours.insert(day, text);
    }
    return hours;
}

std::optional<QString> openingHoursValueForDay(const QMap<QString, QString>& hours, const OpeningDay& day)
{
    // A blank value does not end the search: with "Štvrtok" holding only spaces and "Stvrtok"
    // holding "9-17", the result is "9-17".
    for (const QString& name : day.storedNames) {
        const auto found = hours.constFind(name);
        if (found != hours.constEnd() && !found->trimmed().isEmpty()) return *found;
    }
    return std::nullopt;
}

}  // namespace vrex
