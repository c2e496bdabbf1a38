#pragma once

#include "features/generator/presentation/GeneratorEntry.h"

#include <QString>

namespace vrex {

// The longest name a proposal takes, in UTF-16 units (what the name field counts).
inline constexpr int kEntryNameMaxLength = 60;

// The text as a proposal's name: trimmed, every run of white space one space, cut to its first 60
// units without splitting a character, and trimmed again so a cut never leaves a trailing space.
QString cleanEntryName(const QString& text);

// Makes the cleaned text the entry's name. A text that cleans to nothing keeps the old name.
// Answers whether the name changed.
bool commitEntryName(GeneratorEntry& entry, const QString& text);

}  // namespace vrex
