#pragma once

// The schedule card's rules, apart from its widgets: the length field's text and the value it
// stands for, the start the pickers propose and the days they offer.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace vrex {

namespace compScheduleRules {
inline constexpr int maxLengthDigits = 4;
inline constexpr std::int64_t longestMinutes = 1440;
}  // namespace compScheduleRules

// The typed text with every character that is no digit dropped, at most 4 digits.
QString compLengthDigits(const QString& typed);

// The length the field stands for: none (no time limit) for an empty text, no number or a number
// below 1; otherwise the number kept within 1..1440.
std::optional<std::int64_t> compLengthMinutes(const QString& text);

// The field's text for a stored length: its decimal digits, empty when there is none.
QString compLengthText(const std::optional<std::int64_t>& stored);

// The start the pickers propose: the stored one, or an hour from now (both local).
QDateTime compProposedStart(const std::optional<QDateTime>& stored, const QDateTime& now);

// The day the date picker opens on: today when the proposed start lies before now, else its day.
QDate compPickerInitialDay(const QDateTime& proposed, const QDateTime& now);

// The days the date picker offers: 1 January of last year to 1 January three years on.
QDate compPickerFirstDay(const QDateTime& now);
QDate compPickerLastDay(const QDateTime& now);

}  // namespace vrex
