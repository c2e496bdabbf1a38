/*
 * Sorts the words of two texts by gender and draws two-word names from them. Building runs one
 * way, from text to lines to cleaned words to the list of their gender, and a word dropped on the
 * way leaves no error or trace. Drawing first narrows the genders with count(), so the random
 * indexing never meets an empty list.
 */
#include "core/routes/names/RouteNameGenerator.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"

#include <QRandomGenerator>

#include <algorithm>

namespace vrex {

namespace {

// The word of a line, or none when the line holds no usable word.
std::optional<QString> cleanRouteNameLine(const QString& line)
{
    const QString word = line.trimmed();
    // The check follows the trim, so blanks around a word do no harm while one inside drops the
    // line. Only the plain space counts here: a tab inside a word is kept.
    if (word.size() < 2 || word.contains(QLatin1Char(' '))) return std::nullopt;
    return word.left(1).toUpper() + word.mid(1);
}

QStringList routeNameLinesOf(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    }
    return lines;
}

}  // namespace

RouteNameGenerator::RouteNameGenerator(const QStringList& adjectiveLines, const QStringList& nounLines)
{
    for (const QString& line : adjectiveLines) {
        const std::optional<QString> word = cleanRouteNameLine(line);
        if (!word) continue;
        if (const std::optional<WordGender> gender = adjectiveGender(*word)) adjectives_[index(*gender)].append(*word);
    }
    for (const QString& line : nounLines) {
        const std::optional<QString> word = cleanRouteNameLine(line);
        if (!word) continue;
        if (const std::optional<WordGender> gender = nounGender(*word)) nouns_[index(*gender)].append(*word);
    }
}

RouteNameGenerator RouteNameGenerator::fromText(const QString& adjectivesText, const QString& nounsText)
{
    return RouteNameGenerator(routeNameLinesOf(adjectivesText), routeNameLinesOf(nounsText));
}

int RouteNameGenerator::count(WordGender gender) const
{
    // This tells whether a gender can be drawn, not how many names it makes: 12 adjectives and 7
    // nouns give 7, though 84 pairs are possible.
    return static_cast<int>(std::min(adjectives(gender).size(), nouns(gender).size()));
}

bool RouteNameGenerator::isEmpty() const
{
    return std::all_of(allWordGenders.begin(), allWordGenders.end(),
                       [this](WordGender gender) { return count(gender) == 0; });
}

QString RouteNameGenerator::next(QRandomGenerator& random) const
{
    std::vector<WordGender> drawable;
    for (WordGender gender : allWordGenders) {
        if (count(gender) > 0) drawable.push_back(gender);
    }
    if (drawable.empty()) return AppStrings::current()->genRouteFallbackName();
    // bounded(n) gives 0 to n - 1 and needs a positive n, which the return above ensures. A gender
    // with 2 nouns is as likely here as one with 200.
    const WordGender gender = drawable[random.bounded(static_cast<int>(drawable.size()))];
    const QStringList& adjectiveChoice = adjectives(gender);
    const QStringList& nounChoice = nouns(gender);
    const QString& adjective = adjectiveChoice[random.bounded(static_cast<int>(adjectiveChoice.size()))];
    const QString& noun = nounChoice[random.bounded(static_cast<int>(nounChoice.size()))];
    return adjective + QLatin1Char(' ') + noun;
}

}  // namespace vrex
