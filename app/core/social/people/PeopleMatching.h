#pragma once

#include <QString>
#include <QStringList>

namespace vrex {

namespace peopleSearchLimits {
// Search words shorter than this are left out; longer ones are cut to the key length.
inline constexpr int minWordLength = 2;
inline constexpr int maxWordLength = 12;
}  // namespace peopleSearchLimits

// The words a text is searched by, as the users' search keys hold them: lower case without
// accents, split at every run of characters that are neither letters nor digits, pieces of at
// least 2 characters, each cut to its first 12; in their order, repeats kept.
QStringList peopleSearchWords(const QString& text);

// Whether a person is found by the query: every query is matched when it is blank; an e-mail that
// starts with the query (case ignored) matches; otherwise each word of the query must begin one of
// the name's words (accents and case ignored, any order, one name word may serve several query
// words). A query without any word (punctuation only) matches.
bool personMatches(const QString& displayName, const QString& email, const QString& query);

}  // namespace vrex
