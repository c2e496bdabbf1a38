#pragma once

#include <QString>

namespace vrex {

// A person's name for display: trimmed, runs of whitespace made single blanks, and the first letter
// of every word upper-cased; the rest of a word is kept ("mcDonald" → "McDonald", "ANNA" stays).
QString capitalizeName(const QString& name);

// True when the text is empty after trimming.
inline bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace vrex
