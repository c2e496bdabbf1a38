/*
 * Chooses languages by one fixed list of codes, which also decides the order where several are
 * chosen. The functions keep no state: they take the chosen set and return a new set, a code or a
 * list.
 */
#include "features/glossary/domain/GlossaryLanguages.h"

namespace vrex {

const QStringList& glossaryLanguages()
{
    static const QStringList codes{QStringLiteral("sk"), QStringLiteral("en"), QStringLiteral("cs"),
                                   QStringLiteral("uk"), QStringLiteral("pl"), QStringLiteral("ru"),
                                   QStringLiteral("fr"), QStringLiteral("es")};
    return codes;
}

QString glossaryLanguageFor(QStringView languageCode)
{
    for (const QString& code : glossaryLanguages()) {
        if (code == languageCode) return code;
    }
    return QStringLiteral("en");
}

GlossaryLanguageSet glossarySelectedLanguages(const std::optional<GlossaryLanguageSet>& chosen,
                                              const QString& appLanguage)
{
    // An empty choice is still a choice and is returned as it is.
    if (chosen) return *chosen;
    // Being a set, this holds one entry when the app language is "en".
    return {appLanguage, QStringLiteral("en")};
}

QString glossaryDisplayLanguage(const GlossaryLanguageSet& selected, const QString& appLanguage)
{
    if (selected.count(appLanguage)) return appLanguage;
    // The set itself is sorted by text, so the list is walked instead: {"cs", "sk"} gives "sk".
    for (const QString& code : glossaryLanguages()) {
        if (selected.count(code)) return code;
    }
    return QStringLiteral("en");
}

// selected is a copy, so the caller's set stays unchanged until it stores the result.
GlossaryLanguageSet glossaryToggledLanguages(GlossaryLanguageSet selected, const QString& language)
{
    if (!selected.count(language)) {
        selected.insert(language);
    } else if (selected.size() > 1) {
        selected.erase(language);
    }
    return selected;
}

QStringList glossaryOtherLanguages(const GlossaryLanguageSet& selected, const QString& displayLanguage)
{
    QStringList others;
    for (const QString& code : glossaryLanguages()) {
        // A chosen code outside the fixed list does not appear.
        if (code != displayLanguage && selected.count(code)) others << code;
    }
    return others;
}

}  // namespace vrex
