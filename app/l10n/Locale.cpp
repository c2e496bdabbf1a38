/*
 * Builds locale values from codes, tags or a QLocale and writes them back as text. Every path ends
 * in the three-part constructor, which swaps withdrawn language and country codes for their
 * current ones, so two spellings of one language give the same stored code. For example, the tag
 * "iw-IL" is stored as "he" and "IL" and printed as "he_IL".
 */
#include "app/l10n/Locale.h"

#include <QHash>
#include <QLocale>

namespace vrex::l10n {

namespace {

QString currentLanguageCode(QStringView code)
{
    static const QHash<QString, QString> replaced{
        {QStringLiteral("in"), QStringLiteral("id")}, {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    // A code not in the table is returned as it came. The lookup is case-sensitive, so "IW" is not
    // replaced.
    return replaced.value(code.toString(), code.toString());
}

QString currentCountryCode(QStringView code)
{
    static const QHash<QString, QString> replaced{
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    return replaced.value(code.toString(), code.toString());
}

}  // namespace

Locale::Locale(QStringView languageCode, QStringView countryCode) : Locale(languageCode, {}, countryCode) {}

Locale::Locale(QStringView languageCode, QStringView scriptCode, QStringView countryCode)
    : languageCode_(currentLanguageCode(languageCode)),
      scriptCode_(scriptCode.toString()),
      countryCode_(currentCountryCode(countryCode))
{
}

Locale Locale::fromTag(QStringView tag)
{
    const QStringList parts = tag.toString().replace(u'-', u'_').split(u'_');
    qsizetype next = 1;
    QString script;
    // Four characters mark a script, and only then does next move on: "zh-Hant-TW" gives script
    // "Hant" and country "TW", while "de-DE" leaves the script empty.
    if (next < parts.size() && parts[next].size() == 4) script = parts[next++];
    // value() gives an empty string past the end of the list, so "de" alone is fine. Parts after
    // the country are ignored.
    return Locale(parts.value(0), script, parts.value(next));
}

Locale Locale::fromQLocale(const QLocale& locale)
{
    // Without a specific territory the country stays empty, and toString() then leaves it out.
    const QString country =
        locale.territory() == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(locale.territory());
    return Locale(QLocale::languageToCode(locale.language()), country);
}

QString Locale::toString() const
{
    QString text = languageCode_;
    if (!scriptCode_.isEmpty()) text += u'_' + scriptCode_;
    if (!countryCode_.isEmpty()) text += u'_' + countryCode_;
    return text;
}

}  // namespace vrex::l10n
