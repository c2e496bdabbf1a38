#pragma once

#include <QString>
#include <QStringList>

namespace vrex::backend::jobs {

// The fewest and most characters of a search key: people search looks a user up by one word of
// the query, normalised and cut to at most 12 characters, so every prefix in that range is a key.
inline constexpr qsizetype kSearchKeyMinLength = 2;
inline constexpr qsizetype kSearchKeyMaxLength = 12;
// A display name of many words would otherwise grow its document without bound.
inline constexpr qsizetype kMaxSearchKeys = 256;

// Lower case with the accents of Latin letters removed ("Žltá" → "zlta", "ß" → "ss"), as people
// search normalises its queries.
QString normalizedForSearch(const QString& text);

// The search keys of a display name: for each word of the normalised name (words are separated
// by anything that is neither letter nor digit), its prefixes of 2 to 12 characters, in word order,
// each key once, at most kMaxSearchKeys.
QStringList searchKeysOf(const QString& displayName);

}  // namespace vrex::backend::jobs
