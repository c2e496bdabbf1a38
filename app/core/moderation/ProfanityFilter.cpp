/*
 * Finds listed words in free text despite disguised spelling, and masks them. Text and list
 * entries go through the same normalisation to a reduced Latin alphabet, so they can be compared
 * directly. The search splits text into words, turns each into one or two normalised tokens,
 * checks these against the lists, and last looks for strong stems across word boundaries.
 * Censoring cuts the text at whitespace and runs that search on each piece alone, so words split
 * by spaces are found by the search but not masked. The tables and lists are built on first use
 * and then only read.
 */
#include "core/moderation/ProfanityFilter.h"

#include "core/moderation/ProfanityLists.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace vrex {

namespace {

using CharMap = QHash<char32_t, QString>;

// Every letter of a row's string gets that row's replacement, which may be empty (the letter
// vanishes) or longer than one letter. A letter repeated in a later row takes the later value.
CharMap mapOf(std::initializer_list<std::pair<const char16_t*, const char*>> rows)
{
    CharMap map;
    for (const auto& [letters, replacement] : rows) {
        for (const char32_t cp : QStringView(letters).toUcs4()) map.insert(cp, QString::fromLatin1(replacement));
    }
    return map;
}

// Digits and symbols written for letters; read only in words that have a letter.
const CharMap& symbolLetters()
{
    static const CharMap map = mapOf({{u"0", "o"}, {u"1", "i"}, {u"3", "e"}, {u"4", "a"}, {u"5", "s"}, {u"7", "t"},
                                      {u"8", "b"}, {u"@", "a"}, {u"$", "s"}, {u"!", "i"}, {u"|", "i"}, {u"€", "e"}});
    return map;
}

// Holds lowercase letters only, so words must be lowercased before they are mapped.
const CharMap& diacritics()
{
    static const CharMap map = mapOf({{u"áäàâãåą", "a"}, {u"čćç", "c"}, {u"ďđ", "d"}, {u"éěèêëę", "e"},
                                      {u"íìîï", "i"}, {u"ĺľł", "l"}, {u"ňńñ", "n"}, {u"óôòöõőø", "o"},
                                      {u"ŕř", "r"}, {u"šśß", "s"}, {u"ť", "t"}, {u"úůùûüű", "u"},
                                      {u"ýÿ", "y"}, {u"žźż", "z"}});
    return map;
}

// Cyrillic letters that look like Latin ones.
const CharMap& lookAlikes()
{
    static const CharMap map = mapOf({{u"а", "a"}, {u"в", "b"}, {u"е", "e"}, {u"ё", "e"}, {u"к", "k"}, {u"м", "m"},
                                      {u"н", "h"}, {u"о", "o"}, {u"р", "p"}, {u"с", "c"}, {u"т", "t"}, {u"у", "y"},
                                      {u"х", "x"}, {u"і", "i"}, {u"ј", "j"}, {u"ѕ", "s"}});
    return map;
}

// Reads Cyrillic by sound, down to the same bare letters that diacritics() yields: both "ж" and
// "ž" end as "z", so one list entry can cover both scripts.
const CharMap& transliteration()
{
    static const CharMap map = mapOf({
        {u"а", "a"}, {u"б", "b"}, {u"в", "v"}, {u"г", "g"}, {u"ґ", "g"}, {u"д", "d"}, {u"е", "e"}, {u"ё", "e"},
        {u"є", "ie"}, {u"ж", "z"}, {u"з", "z"}, {u"и", "i"}, {u"і", "i"}, {u"ї", "i"}, {u"й", "i"}, {u"к", "k"},
        {u"л", "l"}, {u"м", "m"}, {u"н", "n"}, {u"о", "o"}, {u"п", "p"}, {u"р", "r"}, {u"с", "s"}, {u"т", "t"},
        {u"у", "u"}, {u"ф", "f"}, {u"х", "h"}, {u"ц", "c"}, {u"ч", "c"}, {u"ш", "s"}, {u"щ", "s"}, {u"ъ", ""},
        {u"ы", "i"}, {u"ь", ""}, {u"э", "e"}, {u"ю", "iu"}, {u"я", "ia"},
    });
    return map;
}

bool isCyrillic(char32_t cp) { return cp >= 0x0400 && cp <= 0x04FF; }
bool isLatinLetter(char32_t cp) { return cp >= U'a' && cp <= U'z'; }
// a–z, U+00C0–U+024F and Cyrillic: what counts as a letter when reading digits as letters.
bool isFilterLetter(char32_t cp) { return isLatinLetter(cp) || (cp >= 0x00C0 && cp <= 0x024F) || isCyrillic(cp); }

// "*" is left out on purpose of the check for masked words: it must survive at the edges. "!" is
// in the set, so at the end of a word it is punctuation, and only inside one can it be read as
// "i".
bool isEdgePunctuation(QChar c)
{
    static const QString punctuation = QStringLiteral(".,;:?!()[]{}<>«»„“”‚‘’…-–—_/\\'\"");
    return punctuation.contains(c);
}

QString stripEdgePunctuation(const QString& word)
{
    qsizetype start = 0;
    qsizetype end = word.size();
    while (start < end && isEdgePunctuation(word[start])) ++start;
    while (end > start && isEdgePunctuation(word[end - 1])) --end;
    return word.mid(start, end - start);
}

// words keeps the list order for star matching, where the first match wins; wordSet holds the same
// words for exact lookup.
struct Lists {
    std::vector<QString> words;  // normalised, not collapsed, in order
    QSet<QString> wordSet;
    std::vector<QString> contains;  // normalised and collapsed
    QSet<QString> allow;
    std::vector<QString> strong;
};

// Entries must pass through the same mapping as the text. An entry with "w" is stored with "v",
// just as the text will be.
QString normalizedEntry(const char16_t* entry, bool collapsed)
{
    const QString mapped = ProfanityFilter::mapChars(QString::fromUtf16(entry).toLower(), false);
    return collapsed ? ProfanityFilter::collapse(mapped) : mapped;
}

const Lists& lists()
{
    static const Lists built = [] {
        Lists l;
        for (const char16_t* e : profanity::wordEntries()) {
            const QString w = normalizedEntry(e, false);
            // Different spellings can normalise to the same word, so duplicates are dropped here.
            if (!l.wordSet.contains(w)) l.words.push_back(w);
            l.wordSet.insert(w);
        }
        // An entry must keep at least one letter after normalising, since an empty string is
        // contained in every token.
        for (const char16_t* e : profanity::containsEntries()) l.contains.push_back(normalizedEntry(e, true));
        for (const char16_t* e : profanity::allowEntries()) l.allow.insert(normalizedEntry(e, true));
        for (const char16_t* e : profanity::strongEntries()) l.strong.push_back(normalizedEntry(e, true));
        return l;
    }();
    return built;
}

// Whether `text` at `offset` matches `entry`, a "*" in the text standing for any letter.
bool matchesWithStars(const QString& text, qsizetype offset, const QString& entry)
{
    // There is no bounds check: the caller must ensure that offset plus the entry's size fits in
    // the text.
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const QChar c = text[offset + i];
        if (c != QLatin1Char('*') && c != entry[i]) return false;
    }
    return true;
}

std::optional<QString> checkToken(const QString& token)
{
    const Lists& l = lists();
    const QString c = ProfanityFilter::collapse(token);
    // The allow list comes first and compares the whole collapsed token, so an allowed word passes
    // even when a contains entry lies inside it.
    if (c.isEmpty() || l.allow.contains(c)) return std::nullopt;

    if (token.contains(QLatin1Char('*'))) {
        // A masked word needs enough real letters to say what it is.
        const qsizetype stars = token.count(QLatin1Char('*'));
        // "a**b" goes on to be matched; "a**" has too few letters and "a***b" too many stars, so
        // both pass as clean of any match.
        if (stars > 2 || token.size() - stars < 2) return std::nullopt;
        for (const QString& entry : l.contains) {
            for (qsizetype offset = 0; offset + entry.size() <= c.size(); ++offset) {
                if (matchesWithStars(c, offset, entry)) return entry;
            }
        }
        for (const QString& word : l.words) {
            // Words are stored uncollapsed, so both forms are tried: "ba*l" fits "ball" as typed,
            // while "suu*" fits "sun" only once collapsed to "su*".
            if ((word.size() == token.size() && matchesWithStars(token, 0, word)) ||
                (word.size() == c.size() && matchesWithStars(c, 0, word))) {
                return word;
            }
        }
        return std::nullopt;
    }

    for (const QString& entry : l.contains) {
        if (c.contains(entry)) return entry;
    }
    if (l.wordSet.contains(token) || l.wordSet.contains(c)) return token;
    return std::nullopt;
}

bool isLetterOrDigit(char32_t cp) { return QChar::isLetterOrNumber(cp); }

// Masks all but the first code point.
QString masked(const QString& word)
{
    const QList<uint> points = QStringView(word).toUcs4();
    if (points.isEmpty()) return word;
    const char32_t first = points.first();
    // Counting code points makes a surrogate pair one character: "hello" becomes "h****".
    return QString::fromUcs4(&first, 1) + QString(points.size() - 1, QLatin1Char('*'));
}

// A run of non-space: punctuation before and after stays, the middle is checked.
QString censorWord(const QString& run)
{
    const QList<uint> points = QStringView(run).toUcs4();
    qsizetype first = 0;
    while (first < points.size() && !isLetterOrDigit(points[first])) ++first;
    qsizetype last = points.size();
    while (last > first && !isLetterOrDigit(points[last - 1])) --last;
    const auto text = [&](qsizetype from, qsizetype to) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()) + from, to - from);
    };
    const QString middle = text(first, last);
    // The search gets only the middle, so "(hello)!" would, on a match, come back as "(h****)!"
    // with its punctuation in place.
    if (middle.size() < 2 || !ProfanityFilter::findProfanity(middle)) return run;
    return text(0, first) + masked(middle) + text(last, points.size());
}

}  // namespace

// Expects lowercase input, as capitals match no table and are dropped at the end. The result holds
// only a to z, without q, w, x and y, plus "*". For example "4you" gives "aiou", while "2024" has
// no letter and gives an empty string.
QString ProfanityFilter::mapChars(const QString& word, bool withLookAlikes)
{
    const QList<uint> points = QStringView(word).toUcs4();
    bool hasLetter = false;
    for (const char32_t cp : points) hasLetter = hasLetter || isFilterLetter(cp);

    QString out;
    out.reserve(word.size());
    for (const char32_t cp : points) {
        QString replaced;
        if (const auto it = symbolLetters().constFind(cp); hasLetter && it != symbolLetters().constEnd()) {
            replaced = *it;
        } else if (const auto d = diacritics().constFind(cp); d != diacritics().constEnd()) {
            // The flag decides between shape and sound: Cyrillic "в" becomes "b" here, but "v"
            // through transliteration.
            replaced = *d;
        } else if (const auto l = lookAlikes().constFind(cp); withLookAlikes && l != lookAlikes().constEnd()) {
            replaced = *l;
        } else if (const auto t = transliteration().constFind(cp); t != transliteration().constEnd()) {
            replaced = *t;
        } else {
            replaced = QString::fromUcs4(&cp, 1);
        }
        // Folding runs on the replacements too, so a table value of "y" or "x" also ends as "i" or
        // "h".
        for (QChar c : replaced) {
            switch (c.unicode()) {
            case u'y':
                c = QLatin1Char('i');
                break;
            case u'w':
                c = QLatin1Char('v');
                break;
            case u'x':
                c = QLatin1Char('h');
                break;
            case u'q':
                c = QLatin1Char('k');
                break;
            default:
                break;
            }
            if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('*')) out += c;
        }
    }
    return out;
}

QString ProfanityFilter::collapse(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Stars are kept one by one because each stands for one letter: "heelllo" becomes "helo",
        // but "a**b" is unchanged.
        if (!out.isEmpty() && c == out.back() && c != QLatin1Char('*')) continue;
        out += c;
    }
    return out;
}

// Returns the first match in normalised form, which can differ from the spelling in the text, or
// nothing.
std::optional<QString> ProfanityFilter::findProfanity(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    static const QRegularExpression whitespace(QStringLiteral("\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = text.toLower().split(whitespace);

    std::vector<QStringList> tokens;  // each with its variants
    QString run;                      // single letters waiting to be joined
    const auto flushRun = [&] {
        // "b a d" is joined into the token "bad"; a lone single letter is dropped.
        if (run.size() >= 2) tokens.push_back({run});
        run.clear();
    };
    for (const QString& raw : words) {
        const QString word = stripEdgePunctuation(raw);
        // Skipping before the flush lets a run continue across bare punctuation, so "b - a - d" is
        // still joined.
        if (word.isEmpty()) continue;
        QStringList variants{mapChars(word, false)};
        bool latin = false;
        bool cyrillic = false;
        for (const char32_t cp : QStringView(word).toUcs4()) {
            latin = latin || isLatinLetter(cp);
            cyrillic = cyrillic || isCyrillic(cp);
        }
        // Only a word mixing both scripts gets the look-alike reading; a purely Cyrillic one is
        // read by sound alone.
        if (latin && cyrillic) variants << mapChars(word, true);
        if (variants.first().size() == 1) {
            run += variants.first();
            continue;
        }
        // Pending letters go in before this word, because the joined check below relies on the
        // tokens being in text order.
        flushRun();
        if (!variants.first().isEmpty()) tokens.push_back(variants);
    }
    flushRun();

    for (const QStringList& variants : tokens) {
        for (const QString& variant : variants) {
            if (auto found = checkToken(variant)) return found;
        }
    }

    // The strongest stems also when split across words ("ku rva").
    QString joined;
    for (const QStringList& variants : tokens) joined += QString(variants.first()).remove(QLatin1Char('*'));
    // Collapsing after joining also removes doubles at the seams: "su un" becomes "suun" and then
    // "sun". The allow list is not consulted for these stems.
    joined = collapse(joined);
    for (const QString& entry : lists().strong) {
        if (joined.contains(entry)) return entry;
    }
    return std::nullopt;
}

QString ProfanityFilter::censor(const QString& text)
{
    if (text.size() < 2) return text;
    // The cache has no lock, so all calls must come from the same thread.
    static QHash<QString, QString> cache;
    if (const auto it = cache.constFind(text); it != cache.constEnd()) return *it;

    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // Runs of space and non-space alternate, and each holds at least the character at i, so
        // the loop always advances. Space runs are copied as they are, which keeps line breaks and
        // indentation.
        const bool space = text[i].isSpace();
        qsizetype end = i;
        while (end < text.size() && text[end].isSpace() == space) ++end;
        const QString run = text.mid(i, end - i);
        result += space ? run : censorWord(run);
        i = end;
    }

    // The size is tested before the insert, so the cache holds at most 401 texts before it is
    // emptied.
    if (cache.size() > 400) cache.clear();
    cache.insert(text, result);
    return result;
}

}  // namespace vrex
