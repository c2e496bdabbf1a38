#pragma once

#include <QString>

#include <array>

namespace vrex {

// The grammatical gender of a Slovak word in a route name; an adjective and a noun of one gender
// make a name.
enum class WordGender { masculine, feminine, neuter };

// The genders in their order (the order names are drawn in).
inline constexpr std::array<WordGender, 3> allWordGenders{WordGender::masculine, WordGender::feminine,
                                                          WordGender::neuter};

// "WordGender." followed by the value's name, as logs and test output show it.
QString wordGenderText(WordGender gender);

}  // namespace vrex
