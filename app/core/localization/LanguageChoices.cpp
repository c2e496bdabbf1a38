/*
 * Builds the picker's rows afresh from the supported languages, with a mark on the row that
 * matches the current choice.
 */
#include "core/localization/LanguageChoices.h"

#include "core/localization/SupportedLocales.h"

namespace vrex {

std::vector<LanguageChoice> languageChoices(const std::optional<l10n::Locale>& current)
{
    std::vector<LanguageChoice> rows;
    rows.push_back({std::nullopt, QStringLiteral("🌐"), QStringLiteral("Systémový jazyk"),
                    QStringLiteral("System language"), !current.has_value()});
    for (const SupportedLocale& supported : supportedLocales()) {
        // An empty choice must be ruled out before it is dereferenced; then only the system row is
        // marked.
        const bool chosen = current && current->languageCode() == supported.locale.languageCode();
        rows.push_back({supported.locale, supported.flag, supported.nativeName, QString(), chosen});
    }
    return rows;
}

}  // namespace vrex
