// The Slovak gender rules of the route name generator: by a word's ending, with the nouns whose
// ending misleads listed by name.
#include "core/routes/names/RouteNameGenerator.h"

#include <QSet>

namespace vrex {

namespace {

// The words of a text, separated by blanks.
QSet<QString> routeWordSet(const QString& words)
{
    const QStringList list = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return QSet<QString>(list.begin(), list.end());
}

// Feminine nouns that end in a consonant.
const QSet<QString>& feminineNounExceptions()
{
    static const QSet<QString> words = routeWordSet(QStringLiteral(
        "báseň pieseň dlaň myš noc reč vec sieť soľ kosť krv lož obuv jar zver chuť stráž tvár posteľ cirkev jeseň "
        "zem smrť púť oceľ moc pomoc myseľ hruď čeľusť loď ratolesť"));
    return words;
}

// Masculine nouns that end in "a".
const QSet<QString>& masculineNounsEndingInA()
{
    static const QSet<QString> words = routeWordSet(QStringLiteral(
        "bača baca hrdina sluha kolega vladyka paša starosta sudca vodca zradca správca tata satana"));
    return words;
}

// Masculine nouns that end in "o" (names and nicknames among them).
const QSet<QString>& masculineNounsEndingInO()
{
    static const QSet<QString> words = routeWordSet(QStringLiteral(
        "dedo dzedo dezo bruno dodo apollo apolo bobo bimbo dino diego amigo antónio antonio django dumbo capo cappo "
        "bandero bandolero desperado bastardo hugo rambo ringo pablo marco romeo otto leo nero dedko strýko"));
    return words;
}

bool endsInAnyOf(QChar last, QStringView letters)
{
    return letters.contains(last);
}

}  // namespace

std::optional<WordGender> RouteNameGenerator::adjectiveGender(const QString& word)
{
    const QString lower = word.toLower();
    if (lower.isEmpty()) return std::nullopt;
    const QChar last = lower.back();
    if (endsInAnyOf(last, u"ýyíi")) return WordGender::masculine;
    if (endsInAnyOf(last, u"áa")) return WordGender::feminine;
    if (endsInAnyOf(last, u"ée")) return WordGender::neuter;
    return std::nullopt;
}

std::optional<WordGender> RouteNameGenerator::nounGender(const QString& word)
{
    const QString lower = word.toLower();
    if (lower.size() < 2) return std::nullopt;
    if (feminineNounExceptions().contains(lower)) return WordGender::feminine;
    if (masculineNounsEndingInA().contains(lower)) return WordGender::masculine;
    if (lower.endsWith(u"ista")) return WordGender::masculine;
    if (masculineNounsEndingInO().contains(lower)) return WordGender::masculine;
    if (lower.endsWith(u"sť")) return WordGender::feminine;
    if (lower.endsWith(u"áž")) return WordGender::feminine;
    if (lower.endsWith(u"ie")) return WordGender::neuter;
    const QChar last = lower.back();
    if (last == u'a') return WordGender::feminine;
    if (last == u'o') return WordGender::neuter;
    if (endsInAnyOf(last, u"bcdfghjklmnpqrstvwxzčďľňšťžŕĺ")) return WordGender::masculine;
    return std::nullopt;
}

}  // namespace vrex
