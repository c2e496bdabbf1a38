#pragma once

// The opening hours as a wall stores them: one free text per day, keyed by the Slovak day names
// whatever the interface language.
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vrex {

// One day of the week and the stored names accepted for it, in order of preference: the first is
// the one the forms write; older documents used some days' names without diacritics.
struct OpeningDay {
    int weekday = 1;  // 1 = Monday … 7 = Sunday
    QStringList storedNames;
};

// Monday to Sunday.
const std::vector<OpeningDay>& openingDays();

// "Pondelok" … "Nedeľa", Monday first: each day's first stored name.
const QStringList& openingHoursDayKeys();

// Each day's text trimmed, in day order; blank days and unknown keys left out.
QMap<QString, QString> editedOpeningHours(const QMap<QString, QString>& typed);

// The first value stored under one of the day's names whose trimmed text is not empty, as stored;
// none when the day has no such value.
std::optional<QString> openingHoursValueForDay(const QMap<QString, QString>& hours, const OpeningDay& day);

}  // namespace vrex
