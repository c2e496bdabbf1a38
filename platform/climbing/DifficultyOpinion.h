#pragma once

#include <QString>

#include <optional>

namespace vrex::climbing {

// What a climber's difficulty opinion of a sent route says, composed, trimmed and lower-cased: -1 for
// "easier" ("lahsie", "ľahšie"), 0 for "ok" ("akurat", "akurát"), +1 for "harder" ("tazsie",
// "ťažšie"); none for an empty or any other text. Older app versions stored the Slovak words.
std::optional<int> difficultyOpinionScore(const QString& opinion);

}  // namespace vrex::climbing
