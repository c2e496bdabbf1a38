#pragma once

#include <QString>

namespace vrex {

// A voter's free text made safe to store and show: markup tags ("<" to the next ">") and control
// characters other than tab, line feed and carriage return removed, trimmed, a space put in front
// of a leading "=", "+", "-" or "@" (so a spreadsheet never reads it as a formula), and cut to
// `maxLength` UTF-16 units (then trimmed at the end) when `maxLength` is above 0. Cleaning a
// cleaned text gives it back unchanged.
QString sanitizePollText(const QString& text, qsizetype maxLength);

}  // namespace vrex
