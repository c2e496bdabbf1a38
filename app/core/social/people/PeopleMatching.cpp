/*
 * Splits search text into words and tests a person against a typed query, both on the same
 * normalised form.
 */
#include "core/social/people/PeopleMatching.h"

#include "core/utils/FuzzySearch.h"

namespace vrex {

QStringList peopleSearchWords(const QString& text)
{
    namespace limits = peopleSearchLimits;
    QStringList words;
    for (const QString& piece : searchTokens(normalizeForSearch(text))) {
        if (piece.size() < limits::minWordLength) continue;
        // Measured in UTF-16 units after normalising: "Christopherson" becomes "christophers".
        words.append(piece.size() > limits::maxWordLength ? piece.left(limits::maxWordLength) : piece);
    }
    return words;
}

bool personMatches(const QString& displayName, const QString& email, const QString& query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) return true;
    // Compares the whole trimmed query, spaces and punctuation included, and not word by word.
    if (!email.isEmpty() && email.toLower().startsWith(trimmed.toLower())) return true;
    const QStringList queryWords = searchTokens(normalizeForSearch(trimmed));
    if (queryWords.isEmpty()) return true;
    const QStringList nameWords = searchTokens(normalizeForSearch(displayName));
    // "an mar" finds "Maria Andersson", while "an x" fails at its second word. The length limits
    // above are not applied here, so a single letter counts.
    for (const QString& wanted : queryWords) {
        bool begun = false;
        for (const QString& word : nameWords) {
            if (word.startsWith(wanted)) {
                begun = true;
                break;
            }
        }
        if (!begun) return false;
    }
    return true;
}

}  // namespace vrex
