#pragma once

// The opening hours as a wall stores them: one free text per day, keyed by the Slovak day names
// whatever the interface language.
#include <QMap>
#include <QString>
#include <QStringList>

namespace vrex {

// "Pondelok" … "Nedeľa", Monday first.
const QStringList& openingHoursDayKeys();

// Each day's text trimmed, in day order; blank days and unknown keys left out.
QMap<QString, QString> editedOpeningHours(const QMap<QString, QString>& typed);

}  // namespace vrex
