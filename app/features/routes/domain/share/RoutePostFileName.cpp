/*
 * Builds a picture's file name by turning the route's name, grade and wall into slugs and joining
 * them with the fixed parts. A slug is lower-cased, respelled through the letter table, filtered
 * and then cut, and each step relies on the one before it. The table is built on first use and
 * shared by later calls.
 */
#include "features/routes/domain/share/RoutePostFileName.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"

#include <QHash>
#include <QStringList>

namespace vrex {

namespace {

// The letters a slug spells in plain Latin ones (81 of them), by their lower-case form.
const QHash<char16_t, QString>& routePostSlugLetters()
{
    static const QHash<char16_t, QString> letters = [] {
        const std::pair<char16_t, const char*> table[] = {
            // Czech and Slovak.
            {u'á', "a"}, {u'ä', "a"}, {u'č', "c"}, {u'ď', "d"}, {u'é', "e"}, {u'ě', "e"}, {u'í', "i"}, {u'ĺ', "l"},
            {u'ľ', "l"}, {u'ň', "n"}, {u'ó', "o"}, {u'ô', "o"}, {u'ö', "o"}, {u'ŕ', "r"}, {u'ř', "r"}, {u'š', "s"},
            {u'ť', "t"}, {u'ú', "u"}, {u'ů', "u"}, {u'ü', "u"}, {u'ý', "y"}, {u'ž', "z"},
            // Polish.
            {u'ą', "a"}, {u'ć', "c"}, {u'ę', "e"}, {u'ł', "l"}, {u'ń', "n"}, {u'ś', "s"}, {u'ź', "z"}, {u'ż', "z"},
            // French and Spanish.
            {u'à', "a"}, {u'â', "a"}, {u'æ', "ae"}, {u'ç', "c"}, {u'è', "e"}, {u'ê', "e"}, {u'ë', "e"}, {u'î', "i"},
            {u'ï', "i"}, {u'ñ', "n"}, {u'œ', "oe"}, {u'ù', "u"}, {u'û', "u"}, {u'ÿ', "y"},
            // Cyrillic.
            {u'а', "a"}, {u'б', "b"}, {u'в', "v"}, {u'г', "h"}, {u'ґ', "g"}, {u'д', "d"}, {u'е', "e"}, {u'є', "ye"},
            {u'ж', "zh"}, {u'з', "z"}, {u'и', "y"}, {u'і', "i"}, {u'ї', "yi"}, {u'й', "y"}, {u'к', "k"}, {u'л', "l"},
            {u'м', "m"}, {u'н', "n"}, {u'о', "o"}, {u'п', "p"}, {u'р', "r"}, {u'с', "s"}, {u'т', "t"}, {u'у', "u"},
            {u'ф', "f"}, {u'х', "kh"}, {u'ц', "ts"}, {u'ч', "ch"}, {u'ш', "sh"}, {u'щ', "shch"}, {u'ъ', ""},
            {u'ы', "y"}, {u'ь', ""}, {u'э', "e"}, {u'ю', "yu"}, {u'я', "ya"}, {u'ё', "e"},
        };
        QHash<char16_t, QString> map;
        for (const auto& [letter, latin] : table) map.insert(letter, QString::fromLatin1(latin));
        return map;
    }();
    return letters;
}

bool routePostSlugKeeps(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

QString routePostSlugTrimmed(QString slug)
{
    qsizetype start = 0;
    while (start < slug.size() && slug.at(start) == QLatin1Char('-')) ++start;
    qsizetype end = slug.size();
    while (end > start && slug.at(end - 1) == QLatin1Char('-')) --end;
    // A slug of dashes alone ends with `start` equal to `end` and gives "".
    return slug.mid(start, end - start);
}

}  // namespace

QString routePostSlug(const QString& text, int max)
{
    const QHash<char16_t, QString>& letters = routePostSlugLetters();
    QString spelled;
    spelled.reserve(text.size());
    // Lower-casing comes first because both the table and the filter know only lower-case letters:
    // "Š" becomes "š", then "s".
    for (const QChar c : text.toLower()) {
        const auto it = letters.constFind(c.unicode());
        // A letter spelled as "" counts as found and vanishes without leaving a dash: "соль" gives
        // "sol".
        if (it != letters.constEnd()) spelled += *it;
        else spelled += c;
    }
    // Has to happen before the filter, which would turn the sign into a dash and trim it, giving
    // "6a" and "6a+" the same slug.
    spelled.replace(QLatin1Char('+'), QLatin1String("plus"));
    QString slug;
    slug.reserve(spelled.size());
    // True while the last thing written is a dash for dropped characters, so two spaces, or both
    // halves of a surrogate pair, add just one.
    bool inRun = false;
    for (const QChar c : spelled) {
        if (routePostSlugKeeps(c)) {
            slug += c;
            inRun = false;
        } else if (!inRun) {
            slug += QLatin1Char('-');
            inRun = true;
        }
    }
    slug = routePostSlugTrimmed(slug);
    // Trimmed again because the cut can land right after a dash: "v10plus-x" cut to 8 is
    // "v10plus-", then "v10plus". A negative `max` turns the cut off.
    if (max >= 0 && slug.size() > max) slug = routePostSlugTrimmed(slug.left(max));
    return slug;
}

QString routePostFileName(const QString& grade, const QString& routeName, const QString& wallName, RoutePostRatio ratio,
                          const l10n::AppLocalizations& l)
{
    // The file word goes in as the catalogue gives it, without passing through routePostSlug().
    const QStringList parts{QStringLiteral("vrex"),
                            l.routePostFileWord(),
                            routePostSlug(routeName),
                            routePostSlug(grade, 8),
                            routePostSlug(wallName),
                            QString::fromLatin1(routePostFormat(ratio).suffix)};
    QStringList kept;
    // Leaving out empty parts avoids doubled dashes: with no route name and no wall, a 6a+ can
    // give "vrex-send-6aplus-4x5".
    for (const QString& part : parts) {
        if (!part.isEmpty()) kept << part;
    }
    return kept.join(QLatin1Char('-'));
}

QString routePostFileName(const QString& grade, const QString& routeName, const QString& wallName, RoutePostRatio ratio)
{
    // The current catalogue is dereferenced, so it has to be set before this is called.
    return routePostFileName(grade, routeName, wallName, ratio, *AppStrings::current());
}

}  // namespace vrex
