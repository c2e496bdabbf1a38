#pragma once

#include <QString>

namespace vrex::text {

// True for the characters that embed, override or isolate a run of text's direction (U+202A to
// U+202E, U+2066 to U+2069). In a name they turn what follows it around ("Adam" shown as "madA").
bool isDirectionControl(QChar c);

// The text without those characters: a name people typed, before it is stored or drawn. The
// direction marks (U+200E, U+200F) stay; they change no text but the neutral characters beside them.
QString withoutDirectionControls(const QString& text);

}  // namespace vrex::text
