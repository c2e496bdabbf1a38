#pragma once

// The glossary's languages: the app's eight codes in their fixed order, the page's display
// language and the rule of its language chips.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <set>

namespace vrex {

// "sk", "en", "cs", "uk", "pl", "ru", "fr", "es": the chips' and the other names' order.
const QStringList& glossaryLanguages();

// The code itself when it is one of the glossary's languages, else "en".
QString glossaryLanguageFor(QStringView languageCode);

using GlossaryLanguageSet = std::set<QString>;

// The chosen languages: the user's choice once made, else the app language and English.
GlossaryLanguageSet glossarySelectedLanguages(const std::optional<GlossaryLanguageSet>& chosen,
                                              const QString& appLanguage);

// The app language when chosen, else the first chosen one in the fixed order, else "en".
QString glossaryDisplayLanguage(const GlossaryLanguageSet& selected, const QString& appLanguage);

// The set after a tap on a language's chip: added, or removed unless it is the last one.
GlossaryLanguageSet glossaryToggledLanguages(GlossaryLanguageSet selected, const QString& language);

// The chosen languages other than the display language, in the fixed order.
QStringList glossaryOtherLanguages(const GlossaryLanguageSet& selected, const QString& displayLanguage);

}  // namespace vrex
