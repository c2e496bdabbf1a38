#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace vrex {

// The longest entrant name, in UTF-16 code units, after its spaces are collapsed.
inline constexpr int kEntrantNameMaxLength = 60;

// The cleaned first and last name, or none when the text is not one: white space collapsed to
// single spaces and trimmed, at most 60 UTF-16 code units, at least two words, each a letter
// followed by letters, combining marks, apostrophes (' or ’), dots and hyphens, the first and last
// word with at least two letters. Letter case stays as typed.
std::optional<QString> cleanEntrantName(const QString& typed);

// One character that may be typed into the name field: a letter, a combining mark, an apostrophe
// (' or ’), a dot, a hyphen or a space.
const QRegularExpression& entrantNameAllowed();

}  // namespace vrex
