#pragma once

#include "core/routes/names/WordGender.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QRandomGenerator;

namespace vrex {

// Two-word Slovak route names: an adjective and a noun of the same gender, both capitalised. Holds
// the words of the two lists grouped by gender, cleaned and in the order of their lines (duplicates
// kept); immutable once built.
//
// A line is trimmed and dropped when shorter than 2 characters or when it holds a blank (so a list
// may carry headings as sentences); a kept word gets its first letter upper-cased, the rest as it
// is. A word whose gender the rules below cannot tell is dropped.
class RouteNameGenerator {
public:
    // No words: isEmpty(), and next() gives the fallback name.
    RouteNameGenerator() = default;
    RouteNameGenerator(const QStringList& adjectiveLines, const QStringList& nounLines);

    // The lines of both texts: split at each LF (a CR before it belongs to the line end); a last
    // line without a line end counts too.
    static RouteNameGenerator fromText(const QString& adjectivesText, const QString& nounsText);

    const QStringList& adjectives(WordGender gender) const { return adjectives_[index(gender)]; }
    const QStringList& nouns(WordGender gender) const { return nouns_[index(gender)]; }

    // The smaller of the numbers of adjectives and nouns of the gender (0: it is never drawn).
    int count(WordGender gender) const;
    // No gender has both adjectives and nouns.
    bool isEmpty() const;

    // A name: a gender drawn uniformly among those with both kinds of words, then one of its
    // adjectives and one of its nouns, each uniformly, joined by one blank; three draws from the
    // caller's generator in that order. Without such a gender, the current language's fallback route
    // name (UI thread).
    QString next(QRandomGenerator& random) const;

    // The gender by the word's lower-cased ending: ý, y, í, i masculine; á, a feminine; é, e neuter.
    static std::optional<WordGender> adjectiveGender(const QString& word);
    // The gender by the lower-cased word: the feminine and masculine exceptions first, then the
    // endings (ista masculine, sť and áž feminine, ie neuter, a feminine, o neuter, a consonant
    // masculine); none for other endings (e, i, u, accented vowels).
    static std::optional<WordGender> nounGender(const QString& word);

    bool operator==(const RouteNameGenerator&) const = default;

private:
    static std::size_t index(WordGender gender) { return static_cast<std::size_t>(gender); }

    std::array<QStringList, 3> adjectives_;
    std::array<QStringList, 3> nouns_;
};

}  // namespace vrex
